#pragma once
// The language pack component TLang: finds the ".lng" packs in the program
// directory, remembers the user's choice, loads the chosen pack into two
// lists of texts and answers look-ups by number.
//
// Every text is ANSI bytes, exactly as the pack holds them.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lang/langstore.h"

namespace hv {

// What LoadLanguage returns.
inline constexpr int kLangLoaded = 0;
// A pack file exists but cannot be used (unreadable, or a count line is
// missing or no number). The loaded texts and the language stay as they
// were; LastError says why.
inline constexpr int kLangBadPack = 253;
// No pack file exists, not even the fallback file.
inline constexpr int kLangNoPack = 254;

// The answer to a number beyond the loaded list. Spelled "pak": the windows
// show exactly this text, as they always have.
inline constexpr const char* kLangErrorText = "Error in language pak";

// Every pack text is cut to this many characters.
inline constexpr std::size_t kLangTextMax = 255;

// One list of pack texts: entries 0 to Count()-1. Numbers within the count
// that the pack has no line for are empty. Only the texts the pack has are
// kept, so an absurd count line costs nothing.
class TPackTexts {
 public:
  std::size_t Count() const { return count_; }
  bool Empty() const { return count_ == 0; }
  // Entry k (k < Count()).
  const std::string& At(std::size_t k) const;
  void Clear();

  // Used by the pack readers: the number of entries, the text of entries
  // without a line (empty, or a blank in the sectioned layout), and the
  // texts the pack has.
  void SetCount(std::size_t count) { count_ = count; }
  void SetMissingText(std::string text) { missing_ = std::move(text); }
  void Set(std::size_t k, std::string text) { texts_[k] = std::move(text); }

 private:
  std::size_t count_ = 0;
  std::string missing_;
  std::map<std::size_t, std::string> texts_;
};

class TLang {
 public:
  // The registry keeps the choice; tests and tools may pass another store.
  TLang();
  explicit TLang(std::shared_ptr<TLangChoiceStore> store);

  // Published properties, preset to the values this program uses.
  TLangRootKey RootKey = lgHKCU;
  std::string IniKey = "Software\\Qorvin Works\\HvTrimmer\\Languages";
  std::string RegParameter = "DefLang";
  std::string ProgramDir;  // folder searched for packs, with a trailing separator
  std::string ProgramName = "Hivetrimmer";
  std::string LangExt = ".lng";
  std::string DefaultLangName = "English";
  std::string DefaultLangFile = "english.lng";
  bool AsIniFile = false;
  std::string Section1 = "Interface";
  std::string Section2 = "Messages";
  bool LangCoded = false;  // coded packs are not supported; LoadLanguage refuses them
  std::string Code = "Kv4$nQ8wz";

  // Called after each directory entry of a scan, so that the windows can
  // repaint during a long scan. May be empty.
  std::function<void()> ProcessMessages;

  // State of the last scan and load.
  const TPackTexts& InterfaceTexts() const { return interfaceTexts_; }
  const TPackTexts& MessageTexts() const { return messageTexts_; }
  const std::vector<std::string>& LanguageNames() const { return languageNames_; }
  const std::vector<std::string>& LanguageFiles() const { return languageFiles_; }
  int CurrentLanguageIndex() const { return currentLanguageIndex_; }

  // Scans ProgramDir, finds the chosen (or default) language and loads its
  // pack, or "english.lng" in ProgramDir when the language is not found.
  // kLangLoaded, kLangNoPack (the text lists keep their contents), or
  // kLangBadPack (nothing but the scan lists changes; see LastError).
  int LoadLanguage();

  // The text of number k, or kLangErrorText beyond the loaded list.
  std::string InterfaceText(int k) const;
  std::string MessageText(int k) const;

  // Stores the name as the chosen language and makes it DefaultLangName;
  // it takes effect at the next LoadLanguage. Returns 1, or 0 when the
  // choice could not be stored (LastError says why).
  int SelectLanguage(const std::string& name);

  // Scans ProgramDir into the two lists and looks the wanted language up in
  // the names; returns its position, or -1.
  int FindLanguages(std::vector<std::string>& paths, std::vector<std::string>& names);

  // Fills the lists with the "Language" name and path of every pack of this
  // program in folder; true when there is at least one.
  bool ScanPacks(const std::string& folder, std::vector<std::string>& names, std::vector<std::string>& paths);

  // The "Language" name of a pack of this program; nothing for any other file.
  std::optional<std::string> ReadPackHeader(const std::string& fileName) const;

  // The stored language name; nothing when none is stored or it cannot be read.
  std::optional<std::string> ReadStoredLanguage() const;

  // Why the last LoadLanguage or SelectLanguage failed.
  const std::string& LastError() const { return lastError_; }
  // Full path of the pack whose texts are loaded; empty before the first load.
  const std::string& LoadedFile() const { return loadedFile_; }

 private:
  bool ReadPack(const std::string& fileName, TPackTexts& interfaceTexts, TPackTexts& messageTexts,
                std::string* error) const;

  std::shared_ptr<TLangChoiceStore> store_;
  TPackTexts interfaceTexts_;
  TPackTexts messageTexts_;
  std::vector<std::string> languageNames_;
  std::vector<std::string> languageFiles_;
  int currentLanguageIndex_ = -1;
  std::string loadedFile_;
  std::string lastError_;
};

}  // namespace hv

/*
 * Finds template files on disk: FindAdmxFiles turns folder and file inputs into .admx paths, while
 * FindAdmlFile and TemplateLanguages look in the subfolders beside each .admx for an .adml of the
 * same stem. Name matching ignores only ASCII letter case, through Lower. Directory listing errors
 * are reported by FindAdmxFiles; the other lookups just see fewer entries.
 */
#include "policy/templatefiles.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

namespace hv::policy {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool HasExtension(const fs::path& file, const char* extension) {
  return Lower(file.extension().string()) == extension;
}

// The entry of folder whose name equals name without regard to case; an
// exact match wins.
fs::path FindNoCase(const fs::path& folder, const std::string& name, bool wantFolder) {
  std::error_code ec;
  // The name as given is tried first, so an exact match wins without listing the folder.
  if (fs::exists(folder / name, ec) && fs::is_directory(folder / name, ec) == wantFolder) return folder / name;
  const std::string wanted = Lower(name);
  fs::path found;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (Lower(it->path().filename().string()) != wanted || it->is_directory(ec) != wantFolder) continue;
    // Among several case variants, the smallest name wins, so the result does not depend on
    // listing order.
    if (found.empty() || it->path().filename() < found.filename()) found = it->path();
  }
  return found;
}

}  // namespace

bool FindAdmxFiles(const std::vector<std::string>& inputs, std::vector<std::string>& admxFiles,
                   std::string* error) {
  std::set<fs::path> seen;
  auto add = [&](const fs::path& file) {
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(file, ec);
    // Duplicates are judged by canonical path, or by the path as given when that fails; the first
    // spelling is the one kept.
    if (seen.insert(ec ? file : canonical).second) admxFiles.push_back(file.string());
  };
  for (const std::string& input : inputs) {
    std::error_code ec;
    const fs::file_status st = fs::status(input, ec);
    if (fs::is_directory(st)) {
      std::vector<fs::path> found;
      for (fs::directory_iterator it(input, ec), end; !ec && it != end; it.increment(ec))
        if (HasExtension(it->path(), ".admx") && it->is_regular_file(ec)) found.push_back(it->path());
      // A listing error part way through fails the whole call, even with files already found.
      if (ec) {
        *error = input + ": " + ec.message();
        return false;
      }
      if (found.empty()) {
        *error = input + ": no policy templates (.admx files) in this folder";
        return false;
      }
      // directory_iterator order is unspecified; sorting gives a stable name order.
      std::sort(found.begin(), found.end());
      for (const fs::path& f : found) add(f);
    } else if (fs::exists(st)) {
      add(input);
    } else {
      *error = input + ": no such file or folder";
      return false;
    }
  }
  return true;
}

std::string FindAdmlFile(const std::string& admxFile, const std::string& language) {
  // A language names one folder beside the templates, never a way out of it.
  if (language.empty() || language == "." || language == ".." || language.find('/') != std::string::npos)
    return {};
  const fs::path admx(admxFile);
  // A bare file name has an empty parent, so the current folder is searched.
  const fs::path folder = FindNoCase(admx.parent_path().empty() ? "." : admx.parent_path(), language, true);
  if (folder.empty()) return {};
  return FindNoCase(folder, admx.stem().string() + ".adml", false).string();
}

std::vector<std::string> TemplateLanguages(const std::vector<std::string>& admxFiles) {
  // Each template folder is listed once, however many templates it holds.
  std::map<fs::path, std::map<std::string, std::set<std::string>>> byFolder;  // language -> .adml names
  std::set<std::string> languages;
  for (const std::string& file : admxFiles) {
    const fs::path admx(file);
    const fs::path folder = admx.parent_path().empty() ? "." : admx.parent_path();
    auto [entry, isNew] = byFolder.try_emplace(folder);
    // A folder's language subfolders are scanned only when first met; later templates in the same
    // folder reuse the map.
    if (isNew) {
      std::error_code ec;
      for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_directory(ec)) continue;
        auto& names = entry->second[it->path().filename().string()];
        std::error_code inner;
        for (fs::directory_iterator f(it->path(), inner); !inner && f != end; f.increment(inner))
          if (HasExtension(f->path(), ".adml")) names.insert(Lower(f->path().filename().string()));
      }
    }
    // Both sides are lowercased, so Foo.admx matches en-US/FOO.adml; language folder names keep
    // their case, so folders differing only in case are listed apart.
    const std::string adml = Lower(admx.stem().string() + ".adml");
    for (const auto& [language, names] : entry->second)
      if (names.count(adml)) languages.insert(language);
  }
  return {languages.begin(), languages.end()};
}

}  // namespace hv::policy

#pragma once
// Qt's own texts (standard buttons of message boxes, file dialogs, the edit
// fields' context menus) in the language of the chosen pack. They come from
// Qt's translations (Debian package qt6-translations-l10n); the pack names
// its language in its template language text ("de-DE").
#include <QString>

#include <memory>
#include <string>

class QTranslator;

namespace hv {

class TQtTranslations {
 public:
  TQtTranslations();
  ~TQtTranslations();  // takes its translation out of the application again

  // Puts Qt's translation for language (a name such as "de-DE" or "de")
  // in place of the one used before. English and an unknown name need
  // none. False when a translation was needed and is not installed: Qt's
  // texts stay English then.
  bool Use(const std::string& language);
  // The file in use; empty when Qt's texts are its own English ones.
  QString File() const;

  // Where Qt's translations are looked for (Qt's own folder unless changed).
  QString folder;

 private:
  std::unique_ptr<QTranslator> translator_;
};

}  // namespace hv

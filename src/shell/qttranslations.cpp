/*
 * Loads Qt's own qtbase translation for a language from Qt's translations folder and installs it
 * in the application, keeping at most one such translator at a time.
 */
#include "shell/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace hv {

TQtTranslations::TQtTranslations() : folder(QLibraryInfo::path(QLibraryInfo::TranslationsPath)) {}

TQtTranslations::~TQtTranslations() = default;  // a translator leaves the application as it goes

bool TQtTranslations::Use(const std::string& language) {
  // The old translator is dropped first, so a failed load or a switch to English leaves Qt's texts
  // untranslated. C and English need no file and succeed.
  translator_.reset();
  const QLocale locale(QString::fromStdString(language));
  if (locale.language() == QLocale::C || locale.language() == QLocale::English) return true;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(locale, "qtbase", "_", folder)) return false;
  QCoreApplication::installTranslator(translator.get());
  translator_ = std::move(translator);
  return true;
}

QString TQtTranslations::File() const { return translator_ ? translator_->filePath() : QString(); }

}  // namespace hv

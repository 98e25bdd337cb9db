// Qt's own texts (the standard buttons of message boxes, the context menu of a text box) in
// Japanese, like every other text of the game, whatever language the desktop is set to.
#pragma once

#include <QString>
#include <QTranslator>

#include <memory>

namespace pako {

// Where this Qt keeps its translations (Debian: qt6-translations-l10n).
QString defaultQtTranslationsFolder();

// Loads Qt's Japanese catalogue from `folder` and installs it in the application. The
// translation lasts as long as the returned object; nullptr when the catalogue is missing,
// and Qt's texts then stay English while the game runs as ever.
std::unique_ptr<QTranslator> loadQtTranslations(const QString& folder = defaultQtTranslationsFolder());

}  // namespace pako

#pragma once
// Qt's own texts (the colour dialog, the fields' context menu, the error box's
// button) in the user's language, from Qt's translations where installed
// (qt6-translations-l10n); English otherwise. The window's own texts are not
// translated.

class QApplication;

namespace platform {

// Call before any widget is built.
void InstallQtTranslations(QApplication& app);

}  // namespace platform

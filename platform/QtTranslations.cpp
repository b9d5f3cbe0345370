#include "platform/QtTranslations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

void InstallQtTranslations(QApplication& app)
{
    auto* translator = new QTranslator(&app);
    // QLocale() follows LANGUAGE, LC_ALL, LC_MESSAGES and LANG, in the user's order of preference.
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    } else {
        delete translator;
    }
    // A right-to-left language's translation would mirror the window, its
    // sliders included; it is laid out left to right in every language.
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

}  // namespace platform

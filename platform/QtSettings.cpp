/*
 * Blanks out Qt's stored settings by redirecting their search paths.
 */
#include "platform/QtSettings.h"

#include <QSettings>
#include <QString>

namespace platform {

void KeepNoQtSettings()
{
    // QSettings objects that already exist keep their old paths, so this runs first.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
            QSettings::setPath(format, scope, QStringLiteral("/dev/null"));
        }
    }
}

}  // namespace platform

#include "toolkit/Application.h"

#include "toolkit/EventRules.h"
#include "toolkit/Style.h"

#include <QApplication>

namespace tk {

void InstallToolkit(QApplication& app, bool nativelyOnWayland)
{
    app.setStyle(NewStyle());
    app.installEventFilter(NewEventRules(&app, nativelyOnWayland));
}

}  // namespace tk

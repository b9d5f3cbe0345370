#include "toolkit/ClipboardKeeper.h"

#include "keeper/HandOver.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

namespace tk {

void KeepClipboardAfterExit()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->ownsClipboard())
        return;
    const QByteArray text = clipboard->text().toUtf8();
    keeper::Program program;
    program.connection = x11->connection();
    program.directory = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    keeper::HandOver(program, std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

}  // namespace tk

#include "toolkit/Handler.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

namespace tk {
namespace {

HandlerObserver observer = nullptr;
int depth = 0;

// For anything thrown that is not a std::exception.
constexpr const char* kUnknownError = "不明なエラー";

}  // namespace

QString ErrorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.') {
        return message + u'.';
    }
    return message;
}

void ShowError(const QString& message)
{
    QWidget* parent = QApplication::activeModalWidget();
    if (parent == nullptr) {
        parent = QApplication::activeWindow();
    }
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), ErrorBoxText(message),
                    QMessageBox::Ok, parent);
    // Messages quote the user's text, which must not be taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void SetHandlerObserver(HandlerObserver o) { observer = o; }

namespace detail {

void Enter(const char* name)
{
    ++depth;
    if (observer != nullptr) {
        observer(name, depth, true);
    }
}

void Leave(const char* name)
{
    if (observer != nullptr) {
        observer(name, depth, false);
    }
    --depth;
}

void Report(const char* /*name*/) noexcept
{
    try {
        QString message;
        try {
            throw;
        } catch (const std::exception& e) {
            message = QString::fromUtf8(e.what());
        } catch (...) {
            message = QString::fromUtf8(kUnknownError);
        }
        ShowError(message);
    } catch (...) {
        // Not even the box could be shown; still nothing may reach Qt's event loop.
    }
}

}  // namespace detail
}  // namespace tk

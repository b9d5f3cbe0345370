#include "toolkit/Copy.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QString>

namespace tk {
namespace {

QString& Mark()
{
    static QString type;
    return type;
}

// The line edit a key event for watched goes to: a spin box hands its keys to
// its own line edit by a direct call, past every event filter.
QLineEdit* EditOf(QObject* watched)
{
    if (auto* edit = qobject_cast<QLineEdit*>(watched))
        return edit;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(watched))
        return spin->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

// QLineEdit's standard menu connects its Copy and Cut entries by name; an
// entry that lets go of that connection is the one, in every language.
void Reroute(QMenu* menu, QLineEdit* edit)
{
    const QPointer<QLineEdit> target(edit);
    for (QAction* entry : menu->actions()) {
        if (QObject::disconnect(entry, SIGNAL(triggered()), edit, SLOT(copy()))) {
            QObject::connect(entry, &QAction::triggered, menu, [target] {
                if (target != nullptr)
                    CopySelection(target);
            });
        } else if (QObject::disconnect(entry, SIGNAL(triggered()), edit, SLOT(cut()))) {
            QObject::connect(entry, &QAction::triggered, menu, [target] {
                if (target != nullptr)
                    CutSelection(target);
            });
        }
    }
}

class Route : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool copy = key->matches(QKeySequence::Copy);
            if (!copy && !key->matches(QKeySequence::Cut))
                return false;
            QLineEdit* edit = EditOf(watched);
            if (edit == nullptr)
                return false;
            if (copy)
                CopySelection(edit);
            else
                CutSelection(edit);
            return true;
        }
        // A line edit's menu is its child, and is complete when it shows.
        if (event->type() == QEvent::Show) {
            auto* menu = qobject_cast<QMenu*>(watched);
            auto* edit = menu != nullptr ? qobject_cast<QLineEdit*>(menu->parent()) : nullptr;
            if (edit != nullptr)
                Reroute(menu, edit);
        }
        return false;
    }
};

}  // namespace

void CopyText(const QString& text)
{
    auto* offer = new QMimeData;
    offer->setText(text);
    if (!Mark().isEmpty())
        offer->setData(Mark(), QByteArray());
    QGuiApplication::clipboard()->setMimeData(offer, QClipboard::Clipboard);
}

void CopySelection(QLineEdit* edit)
{
    if (edit->hasSelectedText() && edit->echoMode() == QLineEdit::Normal)
        CopyText(edit->selectedText());
}

void CutSelection(QLineEdit* edit)
{
    if (edit->isReadOnly() || !edit->hasSelectedText())
        return;
    CopySelection(edit);
    edit->del();
}

void InstallCopyRoute(QApplication& app) { app.installEventFilter(new Route(&app)); }

void MarkCopies(const QString& type) { Mark() = type; }

}  // namespace tk

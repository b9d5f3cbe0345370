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

constexpr const char* kCopies = "tk-copies";

// The entry of menu that key would choose, as QMenu chooses it: Return, Enter
// or Space the highlighted one, a letter the one entry whose "&" letter it
// is.
QAction* EntryForKey(const QMenu* menu, const QKeyEvent* key)
{
    if ((key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::NoModifier)
        return nullptr;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)
        return menu->activeAction();
    QAction* chosen = nullptr;
    for (QAction* entry : menu->actions()) {
        if (entry->isSeparator() || !entry->isEnabled() || !entry->isVisible() || entry->menu() != nullptr)
            continue;
        const QKeySequence letter = QKeySequence::mnemonic(entry->text());
        if (!letter.isEmpty() && letter[0].key() == key->key()) {
            if (chosen != nullptr)
                return nullptr;  // QMenu only highlights among several
            chosen = entry;
        }
    }
    return chosen;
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
            MarkCopyEntry(entry);
        } else if (QObject::disconnect(entry, SIGNAL(triggered()), edit, SLOT(cut()))) {
            QObject::connect(entry, &QAction::triggered, menu, [target] {
                if (target != nullptr)
                    CutSelection(target);
            });
            MarkCopyEntry(entry);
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
            if (auto* menu = qobject_cast<QMenu*>(watched))
                return chooseCopyEntry(menu, key);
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

private:
    // A copy entry chosen by key runs while its menu is still open.
    static bool chooseCopyEntry(QMenu* menu, const QKeyEvent* key)
    {
        QAction* entry = EntryForKey(menu, key);
        if (entry == nullptr || !entry->property(kCopies).toBool())
            return false;
        const QPointer<QMenu> open(menu);
        entry->trigger();
        if (open != nullptr)
            open->close();
        return true;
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

void MarkCopyEntry(QAction* entry) { entry->setProperty(kCopies, true); }

}  // namespace tk

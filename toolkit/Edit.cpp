#include "toolkit/Edit.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMouseEvent>
#include <QPointer>
#include <QStringView>
#include <QValidator>
#include <algorithm>
#include <utility>

namespace tk {

// QLineEdit::setMaxLength would also cut assigned text, so the typing limit is
// a validator: every user edit (keys, paste, drop, input method) passes it with
// the whole new text. It drops control characters, which a single-line field
// cannot show and which would break the line the expression is pasted into,
// then tells the inserted part from the text last announced and cuts only that
// part, as maxLength cuts typing.
class Edit::Limiter : public QValidator {
public:
    explicit Limiter(Edit* edit) : QValidator(edit), edit_(edit) {}
    State validate(QString& input, int& pos) const override;

private:
    Edit* edit_;
};

namespace {

// C0 (tab, newline and NUL among them), DEL and C1: Unicode's category Cc.
bool IsControl(QChar c) { return c.category() == QChar::Other_Control; }

// Removes control characters; pos keeps its place among the characters kept.
// Returns whether any was removed.
bool DropControls(QString& input, int& pos)
{
    if (std::none_of(input.cbegin(), input.cend(), IsControl)) {
        return false;
    }
    const qsizetype before =
        std::count_if(input.cbegin(), input.cbegin() + std::clamp<qsizetype>(pos, 0, input.size()), IsControl);
    input.removeIf(IsControl);
    pos = static_cast<int>(std::max<qsizetype>(0, pos - before));
    return true;
}

}  // namespace

QValidator::State Edit::Limiter::validate(QString& input, int& pos) const
{
    if (edit_->assigning_) {
        return Acceptable;
    }
    const bool dropped = DropControls(input, pos);
    const qsizetype limit = edit_->limit_;
    if (input.size() <= limit) {
        // Nothing but control characters inserted: refused outright, as below.
        return dropped && input == edit_->committed_ ? Invalid : Acceptable;
    }
    const QStringView now(input);
    const QStringView before(edit_->committed_);

    // The inserted part ends at the cursor; when the cursor says otherwise
    // (no insertion at it), fall back to the longest common suffix.
    qsizetype end = pos;
    qsizetype suffix = now.size() - end;
    if (end < 0 || suffix < 0 || suffix > before.size() || now.last(suffix) != before.last(suffix)) {
        suffix = 0;
        const qsizetype most = std::min(now.size(), before.size());
        while (suffix < most && now[now.size() - 1 - suffix] == before[before.size() - 1 - suffix]) {
            ++suffix;
        }
        end = now.size() - suffix;
    }
    qsizetype start = 0;
    const qsizetype most = std::min(end, before.size() - suffix);
    while (start < most && now[start] == before[start]) {
        ++start;
    }

    qsizetype room = std::max<qsizetype>(0, limit - (start + suffix));
    if (end - start <= room) {
        return Acceptable;
    }
    if (room > 0 && now[start + room - 1].isHighSurrogate()) {
        --room;
    }
    QString cut = now.first(start + room).toString();
    cut.append(now.last(suffix));
    if (cut == before) {
        // Refused outright: QLineEdit undoes the edit and announces nothing.
        return Invalid;
    }
    input = std::move(cut);
    pos = static_cast<int>(start + room);
    return Acceptable;
}

Edit::Edit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new Limiter(this));
    connect(this, &QLineEdit::textChanged, this, &Edit::textChangedByControl);
}

void Edit::setTypingLimit(int characters) { limit_ = std::max(0, characters); }

void Edit::setInputMethodOff()
{
    inputMethodOff_ = true;
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // The input context asks again on the next focus change; tell it now in
    // case the field already has the focus.
    if (hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
    }
}

// Qt 6's input contexts go by the widget's ImEnabled answer alone, and
// QLineEdit answers true whatever Qt::WA_InputMethodEnabled says.
QVariant Edit::inputMethodQuery(Qt::InputMethodQuery query) const { return inputMethodQuery(query, QVariant()); }

QVariant Edit::inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const
{
    if (query == Qt::ImEnabled && inputMethodOff_) {
        return false;
    }
    return QLineEdit::inputMethodQuery(query, std::move(argument));
}

void Edit::setText(const QString& text)
{
    // QLineEdit would still move the cursor and drop the selection.
    if (text == this->text()) {
        return;
    }
    assigning_ = true;
    QLineEdit::setText(text);
    assigning_ = false;
}

template <class EditText> void Edit::visit(EditText edit)
{
    if (entered_) {
        edit();
        return;
    }
    const QPointer<Edit> self(this);
    emit enter();
    edit();
    if (self != nullptr) {
        emit exit();
    }
}

void Edit::dropEvent(QDropEvent* event)
{
    visit([&] { QLineEdit::dropEvent(event); });
}

void Edit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the primary selection where there is one.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        visit([&] { QLineEdit::mouseReleaseEvent(event); });
    } else {
        QLineEdit::mouseReleaseEvent(event);
    }
}

void Edit::textChangedByControl(const QString& text)
{
    assigning_ = false;
    committed_ = text;
    emit changed();
}

}  // namespace tk

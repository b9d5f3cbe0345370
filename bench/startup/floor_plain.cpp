// The start-up floor the picker is held to: its window written the plain Qt
// way. The same controls at the same places with the same texts and
// tooltips, IPAPGothic named directly, stock widgets, a painted swatch; no
// handlers, no style of its own, no font substitution.

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QWidget>

#include <tuple>

namespace {

class Swatch : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::black);
        painter.drawRect(0, 0, width() - 1, height() - 1);
    }
};

QFont Face(int pixels, bool bold)
{
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QLineEdit* Field(QWidget* parent, QRect geometry, const QString& text, const QString& hint)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setGeometry(geometry);
    edit->setToolTip(hint);
    return edit;
}

void Button(QWidget* parent, QRect geometry, const QString& caption, const QString& hint)
{
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::ClickFocus);
}

void Label(QWidget* parent, QRect geometry, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setGeometry(geometry);
    label->setFont(Face(16, true));
}

void CheckBox(QWidget* parent, QRect geometry, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setGeometry(geometry);
    box->setFont(Face(16, true));
    box->setFocusPolicy(Qt::ClickFocus);
}

void Slider(QWidget* parent, QRect geometry)
{
    auto* slider = new QScrollBar(Qt::Horizontal, parent);
    slider->setRange(0, 255);
    slider->setPageStep(16);
    slider->setFocusPolicy(Qt::NoFocus);
    slider->setGeometry(geometry);
}

void Spinner(QWidget* parent, QPoint at)
{
    for (const auto& [arrow, y, h] : {std::tuple {Qt::UpArrow, 0, 10}, std::tuple {Qt::DownArrow, 10, 10}}) {
        auto* button = new QToolButton(parent);
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(at.x(), at.y() + y, 15, h);
    }
}

void Frame(QWidget* parent, QRect geometry, QFrame::Shape shape)
{
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(shape | QFrame::Sunken);
    frame->setGeometry(geometry);
    frame->lower();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                Qt::MSWindowsFixedSizeDialogHint);
    window.setWindowTitle(QStringLiteral("むにゃこカラーピッカー"));
    window.setFont(Face(12, false));
    window.setBackgroundRole(QPalette::Button);
    window.setAutoFillBackground(true);
    window.setFixedSize(536, 195);

    (new Swatch(&window))->setGeometry(8, 8, 105, 81);
    Button(&window, {8, 96, 105, 25}, QStringLiteral("色選択"), QStringLiteral("色選択ダイアログの表示"));
    Button(&window, {8, 128, 105, 25}, QStringLiteral("コピー"), QStringLiteral("色指定をクリップボードにコピー"));
    Button(&window, {8, 160, 105, 25}, QStringLiteral("終了"), QStringLiteral("アプリケーションの終了"));

    const QString zero = QStringLiteral("0");
    const QString fraction = QStringLiteral("0.000000");
    const struct {
        int y;
        const char* label;
        int labelWidth;
        const char16_t* integerHint;
        const char16_t* fractionHint;
        int fractionWidth;
    } rows[] = {
        {16, "R:", 16, u"Rの値。0～255まで半角数字", u"Rの値。0～1まで半角数字", 105},
        {48, "G:", 17, u"Gの値。0～255まで半角数字", u"Gの値。0～1まで半角数字", 105},
        {80, "B:", 16, u"Bの値。0～255まで半角数字", u"Bの値。0～1まで半角数字", 104},
    };
    QLineEdit* first = nullptr;
    for (const auto& row : rows) {
        Slider(&window, {152, row.y, 200, 16});
        Label(&window, {128, row.y, row.labelWidth, 16}, QString::fromLatin1(row.label));
        QLineEdit* integer = Field(&window, {360, row.y, 33, 20}, zero, QString::fromUtf16(row.integerHint));
        first = first != nullptr ? first : integer;
        Spinner(&window, {393, row.y});
        Field(&window, {416, row.y, row.fractionWidth, 20}, fraction, QString::fromUtf16(row.fractionHint));
    }

    CheckBox(&window, {128, 112, 33, 17}, QStringLiteral("F:"));
    CheckBox(&window, {296, 112, 33, 17}, QStringLiteral("T:"));
    Field(&window, {168, 112, 105, 20}, zero, QStringLiteral("Fの値。0～1まで半角数字"))->setEnabled(false);
    Field(&window, {336, 112, 105, 20}, zero, QStringLiteral("Tの値。0～1まで半角数字"))->setEnabled(false);
    Field(&window, {128, 152, 393, 20}, QStringLiteral("color rgb<0, 0, 0>"), QStringLiteral("POV-Ray用の色指定"));

    Frame(&window, {120, 8, 409, 177}, QFrame::Box);
    Frame(&window, {128, 136, 393, 9}, QFrame::HLine);

    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    window.move(desktop.center() - window.rect().center());
    first->setFocus();
    window.show();
    return QApplication::exec();
}

// On a real X display the window's Japanese face is the IPA one, at the pixel
// sizes the layout was made for, and it has a glyph for every character the
// window shows (no boxes).

#include "toolkit/Application.h"
#include "toolkit/Fonts.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "toolkit/Edit.h"

using ui::TForm1;

namespace {

TEST(RealDisplay, TheWindowFaceIsIpaPGothicWithEveryGlyphItShows)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    TForm1 form;
    form.show();

    struct Row {
        const char* name;
        QWidget* widget;
        QString text;
        int pixels;
        bool bold;
    };
    // control, the text it shows, pixel size, bold
    // clang-format off
    const Row rows[] = {
        {"window", &form, form.windowTitle(), tk::kWindowFontPixels, false},
        {"Button1", form.Button1, form.Button1->text(), tk::kWindowFontPixels, false},
        {"Button2", form.Button2, form.Button2->text(), tk::kWindowFontPixels, false},
        {"Button3", form.Button3, form.Button3->text(), tk::kWindowFontPixels, false},
        {"Edit2 hint", form.Edit2, form.Edit2->toolTip(), tk::kWindowFontPixels, false},
        {"Label1", form.Label1, form.Label1->text(), tk::kLabelFontPixels, true},
        {"CheckBox1", form.CheckBox1, form.CheckBox1->text(), tk::kLabelFontPixels, true},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QFontInfo info(row.widget->font());
        EXPECT_EQ(info.family(), QStringLiteral("IPAPGothic"));
        EXPECT_EQ(info.pixelSize(), row.pixels);
        EXPECT_EQ(info.bold(), row.bold);
        const QFontMetrics metrics(row.widget->font());
        for (const char32_t c : row.text.toUcs4())
            EXPECT_TRUE(metrics.inFontUcs4(c)) << "no glyph for U+" << std::hex << static_cast<unsigned>(c);
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    tk::InstallFonts();
    tk::InstallToolkit(application);
    return RUN_ALL_TESTS();
}

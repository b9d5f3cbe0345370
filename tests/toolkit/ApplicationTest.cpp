#include "Support.h"
#include "toolkit/Edit.h"
#include "toolkit/Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRawFont>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

TEST(Fonts, WindowFaceIsRenderedWithIPAPGothic)
{
    struct Row {
        const char* name;
        QFont font;
        int pixels;
        bool bold;
    };
    // font, pixel height, bold
    // clang-format off
    const Row rows[] = {
        {"window font", tk::WindowFont(), 12, false},
        {"label font", tk::LabelFont(), 16, true},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QFontInfo used(row.font);
        EXPECT_EQ(used.family(), "IPAPGothic");
        EXPECT_EQ(used.pixelSize(), row.pixels);
        EXPECT_EQ(used.bold(), row.bold);
        const QFontMetrics metrics(row.font);
        for (const char32_t c : {U'む', U'色', U'ー', U'～', U'0'}) {
            EXPECT_TRUE(metrics.inFontUcs4(c)) << static_cast<unsigned>(c);
        }
    }
}

// Qt asks fontconfig for fallbacks of every name a font lists that no
// installed font has, and of the substitute it then settles on.
TEST(Fonts, RegressionWindowFaceWasAskedForByANameNoFontHas)
{
    for (const QFont& font : {tk::WindowFont(), tk::LabelFont()}) {
        const std::string named = font.family().toStdString();
        SCOPED_TRACE(named);
        EXPECT_EQ(font.families().size(), 1);
        EXPECT_TRUE(QFontDatabase::hasFamily(font.family()));
        EXPECT_EQ(named, QFontInfo(font).family().toStdString());
    }
}

// The face has no Arabic; DejaVu Sans, fontconfig's own on Debian, has.
TEST(Fonts, GlyphsTheFaceLacksComeFromAFallbackFace)
{
    const QString text = QStringLiteral("色\u0628");
    for (const QFont& font : {tk::WindowFont(), tk::LabelFont()}) {
        SCOPED_TRACE(font.family().toStdString());
        ASSERT_FALSE(QRawFont::fromFont(font).supportsCharacter(U'\u0628'));
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QStringList faces;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            faces << run.rawFont().familyName();
            for (const quint32 glyph : run.glyphIndexes())
                EXPECT_NE(glyph, 0U) << "a box in " << run.rawFont().familyName().toStdString();
        }
        faces.removeDuplicates();
        ASSERT_EQ(faces.size(), 2) << faces.join(u',').toStdString();
        EXPECT_TRUE(faces.contains(QStringLiteral("IPAPGothic")));
    }
}

// Hinting would run FreeType's auto-hinter over glyphs never drawn, and
// shaping would only hand back the plain glyphs; both cost memory and time.
TEST(Fonts, WindowFaceIsUnhintedAndUnshaped)
{
    for (const QFont& font : {tk::WindowFont(), tk::LabelFont()}) {
        EXPECT_EQ(font.hintingPreference(), QFont::PreferNoHinting);
        EXPECT_TRUE(font.styleStrategy() & QFont::PreferNoShaping);
        EXPECT_FALSE(font.styleStrategy() & QFont::NoFontMerging);
    }
}

TEST(Fonts, EveryFallbackFaceThatIsInstalledWritesJapanese)
{
    const QStringList faces = QFont::substitutes(QString::fromUtf8(tk::kWindowFace));
    ASSERT_GE(faces.size(), 2);
    // Qt keeps substitutes in lower case.
    EXPECT_EQ(faces.front().toLower(), "ipapgothic");
    int installed = 0;
    for (const QString& face : faces) {
        SCOPED_TRACE(face.toStdString());
        if (QFontDatabase::hasFamily(face)) {
            ++installed;
            EXPECT_TRUE(QFontDatabase::writingSystems(face).contains(QFontDatabase::Japanese));
        }
    }
    EXPECT_GE(installed, 2);
}

TEST(Tooltips, WakeAfter500MsAndFollowAtOnceWhileOneShows)
{
    const QStyle* style = QApplication::style();
    EXPECT_EQ(style->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
    EXPECT_EQ(style->styleHint(QStyle::SH_ToolTip_FallAsleepDelay), 2500);
}

TEST(Tooltips, ShowFor2500MsOnEnabledControlsOnly)
{
    struct Row {
        const char* hint;
        bool enabled;
        int presetDuration;  // -1: none
        bool shown;
        int duration;
    };
    // hint, enabled, preset duration, shown, duration
    // clang-format off
    const Row rows[] = {
        {"enabled hint", true, -1, true, 2500},
        {"disabled hint", false, -1, false, -1},
        {"own duration", true, 700, true, 700},
    };
    // clang-format on
    QWidget window;
    window.resize(200, 100);
    window.show();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hint);
        auto* control = new QLabel("x", &window);
        control->setGeometry(10, 10, 50, 20);
        control->show();
        control->setToolTip(row.hint);
        control->setToolTipDuration(row.presetDuration);
        control->setEnabled(row.enabled);
        QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), control->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(control, &event);
        EXPECT_EQ(QToolTip::isVisible() && QToolTip::text() == row.hint, row.shown);
        EXPECT_EQ(control->toolTipDuration(), row.duration);
        delete control;
    }
}

// The style draws a field's frame once per size and look and copies it after;
// a plain line edit beside it is drawn by the base style every time.
TEST(FieldFrames, LookAsTheBaseStyleDrawsThemInEveryState)
{
    QWidget window;
    window.resize(200, 100);
    auto* field = new tk::Edit(&window);
    auto* plain = new QLineEdit(&window);
    field->setGeometry(10, 10, 105, 20);
    plain->setGeometry(10, 50, 105, 20);
    for (QLineEdit* edit : {static_cast<QLineEdit*>(field), plain}) {
        edit->setText("0.784314");
    }
    probe::ShowActive(window);
    struct Row {
        const char* look;
        bool enabled;
        bool focused;
    };
    // look, enabled, focused; the last row is drawn from the cache
    // clang-format off
    const Row rows[] = {
        {"enabled", true, false},
        {"focused", true, true},
        {"disabled", false, false},
        {"enabled again", true, false},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.look);
        QImage drawn[2];
        int i = 0;
        for (QLineEdit* edit : {static_cast<QLineEdit*>(field), plain}) {
            edit->setEnabled(row.enabled);
            if (row.focused) {
                edit->setFocus();
            } else {
                edit->clearFocus();
            }
            drawn[i++] = edit->grab().toImage();
        }
        EXPECT_EQ(field->hasFocus() || plain->hasFocus(), row.focused);
        EXPECT_TRUE(drawn[0] == drawn[1]);
    }
}

}  // namespace

#include "toolkit/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace tk {
namespace {

// The family the window's fonts name: the window face until InstallFonts().
QString& NamedFace()
{
    static QString face = QString::fromUtf8(kWindowFace);
    return face;
}

}  // namespace

void InstallFonts()
{
    const QStringList faces = {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                               QStringLiteral("IPAGothic"), QStringLiteral("VL PGothic"),
                               QStringLiteral("TakaoPGothic")};
    QFont::insertSubstitutions(QString::fromUtf8(kWindowFace), faces);
    // Asked for by a name no font has, Qt sends fontconfig a fallback query
    // per script for that name, and again for the substitute it settles on
    // (each over every installed font): a seventh of the start-up. The fonts
    // name the first installed substitute directly instead, as a plain Qt
    // program would; the glyphs it lacks still come from Qt's fallback faces.
    for (const QString& face : faces) {
        if (QFontDatabase::hasFamily(face)) {
            NamedFace() = face;
            return;
        }
    }
}

namespace {

QFont WindowFace(int pixels, QFont::Weight weight)
{
    QFont font(NamedFace());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setWeight(weight);
    // The default light hinting runs FreeType's auto-hinter, which first reads
    // CJK glyphs that are never drawn to measure the script: 1.2 MB more of
    // the face resident, for text that looks the same unhinted.
    font.setHintingPreference(QFont::PreferNoHinting);
    // The face's only horizontal OpenType feature joins kana to a following
    // combining sound mark, which no text of the window holds (a pasted one
    // would show beside its kana). Without HarfBuzz 0.6 MB of its code stays
    // out of memory and a slider step costs an eighth less. Scripts that need
    // shaping still get it.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferDefault | QFont::PreferNoShaping));
    return font;
}

}  // namespace

QFont WindowFont() { return WindowFace(kWindowFontPixels, QFont::Normal); }

QFont LabelFont() { return WindowFace(kLabelFontPixels, QFont::Bold); }

}  // namespace tk

#pragma once
// What a colour offered from outside the window reads as: a drop on the
// swatch, or the clipboard.

#include "logic/ColourReader.h"

namespace tk {
struct ClipboardRead;
struct ColourOffer;
}  // namespace tk

namespace ui {

// The clipboard entry, in the window's menus and in the colour-map dialog's.
inline constexpr const char* kReadClipboardCaption = "クリップボードの色を読み込む(&V)";

// The first colour of the offer's text when it has one, else its
// application/x-color; colors.inc is read only when the text names a colour.
//   text "pigment { color rgb<0.8, 0.5, 0.1> }"        -> 0.8, 0.5, 0.1
//   text "color rgb<0, 0, 1>", colour 65535, 0, 0, 65535 -> 0, 0, 1 (the text wins)
//   text "Farbe", colour 65535, 0, 0, 65535             -> 1, 0, 0
// Fails with the text's ColourReadError when neither gives a colour, with the
// colour's when only it is offered, and with NoColour and an empty snippet
// when nothing is.
logic::ColourReading ReadOffer(const tk::ColourOffer& offer);

// A drop as the swatch takes it: ReadOffer of what was dropped, or why it
// could not be read (more text than the reader takes: TooLong; the source
// did not answer in time: a message saying so).
logic::ColourReading ReadDrop(const tk::ClipboardRead& drop);

// What a read of the clipboard offers, or why there is none: more text than
// was fetched (TooLong), or the owner did not answer in time (a message
// saying so). For readers of other things than one colour.
const tk::ColourOffer& ClipboardOfferOf(const tk::ClipboardRead& read);

}  // namespace ui

#pragma once
#include <string_view>

#include "runtime/picture/picture.h"

// Draws the watermark text on the overlay's canvas in the stored colour and
// size, takes the canvas as a screen-sized picture and removes the canvas,
// whose plain background would otherwise cover the picture at its next
// paint. The picture holds the text's pixels alone; the rest of the screen
// is the key colour. Empty when no picture could be made.
rt::Picture RenderTextPicture(std::string_view text);

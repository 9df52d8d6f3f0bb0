// Where an unattended self-extractor's messages go: the standard-error
// handle it inherited (a console, a file or a pipe), else the console of the
// program that started it, else nowhere.
#pragma once

// The caption, a space, the text and a line end, as UTF-8.
void TellStandardError(const char16_t* text, const char* caption);

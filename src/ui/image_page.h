// The main window's Image page and canvas buttons: the file type lists of the Load and Save
// dialogs. The page's handlers are members of frmMain (see frm_main.h) and live in
// image_page.cpp.
#pragma once

#include <QString>

namespace kav {

// The Load dialog's file types: every picture type a background can be, and PNG.
inline constexpr char kLoadPictureTypes[] =
    "Windows Bitmap (*.bmp)|*.bmp|Icon (*.ico)|*.ico|Compressed Bitmap (*.rle)|*.rle|Windows Metafile "
    "(*.wmf)|*.wmf|GIF File (*.gif)|*.gif|JPEG File (*.jpg)|*.jpg|PNG File (*.png)|*.png";
inline constexpr char kSavePictureTypes[] = "Windows Bitmap (*.bmp)|*.bmp";

// A file type list of "description|pattern" pairs in a Qt file dialog's filter syntax:
// "Windows Bitmap (*.bmp)|*.bmp|Icon (*.ico)|*.ico" -> "Windows Bitmap (*.bmp);;Icon (*.ico)".
// A description that does not show its pattern gets it added in brackets.
QString QtFileFilter(const QString& types);

}  // namespace kav

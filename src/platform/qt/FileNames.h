#pragma once
// File names between the program, which keeps them as the file system's bytes, and Qt's widgets,
// which hold text. UTF-8 is shown as its characters; a byte that is not part of a UTF-8
// character travels as a character of its own from a private-use block (U+F780 to U+F7FF for
// the bytes 0x80 to 0xFF), so that a name shown in a list or a text box and taken back is the
// same name, byte for byte, and opens. A valid UTF-8 name that holds one of those characters
// travels as its bytes, so the way back never takes it for another name.
//
// Names that Qt itself opens (its file dialog, the printer's output file, a process to start)
// go through Qt's own file-name codec instead: toQtPath / fromQtPath.
#include <QString>
#include <string>

QString toQtFileName(const std::string& name);
std::string fromQtFileName(const QString& name);

// The file-name codec of Qt's own file functions (QFile::decodeName / QFile::encodeName).
QString toQtPath(const std::string& path);
std::string fromQtPath(const QString& path);

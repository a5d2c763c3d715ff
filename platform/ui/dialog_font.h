#pragma once
// Dialog fonts: a Windows face name of the dialog templates on the installed families that
// stand in for it.
#include <QFont>

QFont DialogFont(const char* face, int pointSize);

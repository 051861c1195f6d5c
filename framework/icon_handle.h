#pragma once

#include <QIcon>
#include <QImage>

#include "framework/dialog_template.h"

// What an icon handle stands for: the icon resource, drawn by Qt at any size.
struct IconHandle {
    QIcon icon;
};

QImage IconImageToQImage(const IconImage& image);
const IconHandle* IconFromHandle(HICON icon);

#pragma once

#include <QIcon>
#include <QPixmap>

#include "framework/dialog_template.h"

// What an icon handle stands for: both images of an icon resource, ready for Qt.
struct IconHandle {
    QPixmap large;
    QPixmap small;
    QIcon icon;
};

QImage IconImageToQImage(const IconImage& image);
const IconHandle* IconFromHandle(HICON icon);

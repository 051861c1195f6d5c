#pragma once

#include <QStringList>
#include <string>

// Qt's name filters for a one-string filter "desc|pattern|...||": each description keeps its text
// and the patterns follow in brackets; "*.*" is every file, ";" separates patterns.
QStringList NameFiltersFromFilter(const std::string& filter);

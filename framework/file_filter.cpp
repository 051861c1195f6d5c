/*
 * Splits the filter string at its bars and turns each description and pattern pair into one Qt
 * filter.
 */
#include "framework/file_filter.h"

#include "framework/text_codec.h"

QStringList NameFiltersFromFilter(const std::string& filter) {
    const QStringList parts = ToQString(filter).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // "Text|*.txt||" splits into Text, *.txt and two empty parts; that empty pair ends the
        // list.
        if (parts[i].isEmpty() && parts[i + 1].isEmpty())
            break;
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts))
            patterns << (pattern.trimmed() == QStringLiteral("*.*") ? QStringLiteral("*")
                                                                    : pattern.trimmed());
        filters << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}

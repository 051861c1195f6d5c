#include "framework/file_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include "framework/cwinapp.h"
#include "framework/cwnd.h"
#include "framework/file_filter.h"
#include "framework/modal_owner.h"
#include "framework/text_codec.h"
#include "platform/encoding.h"
#include "platform/native_path.h"

namespace {

// The file name buffer holds 259 bytes; a double-byte character is never cut in half.
std::string FitFileName(const char* fileName) {
    std::string name = fileName != nullptr ? fileName : "";
    const size_t limit = CFileDialog::kMaxPath - 1;
    if (name.size() <= limit)
        return name;
    size_t end = 0;
    while (end < limit) {
        const size_t n = IsSjisLeadByte(static_cast<unsigned char>(name[end])) ? 2 : 1;
        if (end + n > limit)
            break;
        end += n;
    }
    return name.substr(0, end);
}

} // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parentWnd)
    : m_open(openFileDialog), m_defExt(defExt != nullptr ? defExt : ""),
      m_fileName(FitFileName(fileName)), m_flags(flags), m_filter(filter != nullptr ? filter : ""),
      m_parent(parentWnd) {}

int CFileDialog::DoModal() {
    if (qApp == nullptr)
        return IDCANCEL;
    QWidget* const owner = ModalOwner(m_parent);
    QFileDialog dialog(owner);
    // Qt's own dialog: it behaves the same on every desktop and under test.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setAcceptMode(m_open != FALSE ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode((m_flags & OFN_FILEMUSTEXIST) != 0 ? QFileDialog::ExistingFile
                                                          : QFileDialog::AnyFile);
    dialog.setWindowModality(Qt::ApplicationModal);
    const QString suffix = ToQString(m_defExt);
    dialog.setDefaultSuffix(suffix.startsWith(u'.') ? suffix.mid(1) : suffix);
    const QStringList filters = NameFiltersFromFilter(m_filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.first());
    }
    std::string native;
    if (!m_fileName.empty() && NativePath(m_fileName, &native)) {
        const QFileInfo info(
            QString::fromUtf8(native.data(), static_cast<qsizetype>(native.size())));
        dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    const int result = dialog.exec();
    ReactivateOwner(owner);
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return IDCANCEL;
    const QByteArray chosen = dialog.selectedFiles().first().toUtf8();
    std::string sjis;
    // A name that Shift_JIS cannot hold could never be opened by the system.
    if (!Utf8ToSjis(std::string_view(chosen.constData(), static_cast<size_t>(chosen.size())),
                    &sjis))
        return IDCANCEL;
    m_pathName = sjis;
    return IDOK;
}

std::string CFileDialog::GetPathName() const {
    return m_pathName;
}

std::string CFileDialog::GetFileName() const {
    size_t begin = 0;
    for (size_t i = 0; i < m_pathName.size(); ++i) {
        if (IsSjisLeadByte(static_cast<unsigned char>(m_pathName[i])))
            ++i;
        else if (m_pathName[i] == '/' || m_pathName[i] == '\\')
            begin = i + 1;
    }
    return m_pathName.substr(begin);
}

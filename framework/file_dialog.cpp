#include "framework/file_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTreeView>
#include <algorithm>

#include "framework/cwinapp.h"
#include "framework/cwnd.h"
#include "framework/file_filter.h"
#include "framework/frame_answer.h"
#include "framework/modal_owner.h"
#include "framework/text_codec.h"
#include "platform/encoding.h"
#include "platform/max_path.h"
#include "platform/native_path.h"

namespace {

// The file name buffer holds a path; a character is never cut in half.
std::string FitFileName(const char* fileName) {
    std::string name = fileName != nullptr ? fileName : "";
    if (name.size() <= kMaxPathBytes)
        return name;
    size_t end = 0;
    while (end < kMaxPathBytes) {
        const size_t n = SjisCharLength(name, end);
        if (end + n > kMaxPathBytes)
            break;
        end += n;
    }
    return name.substr(0, end);
}

// Qt asks for the kind of a folder under a context that its Japanese catalogue does not have;
// the catalogue files these words under the file dialog's own context.
class JapaneseTypeNames : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        const QByteArray english = QFileIconProvider::type(info).toUtf8();
        return QCoreApplication::translate("QFileDialog", english.constData());
    }
};

// Qt's file dialog with the platform's rule for a file that must exist: a name that names an
// existing file is taken whichever filter is chosen, and the default extension is added only to
// a name without one that names no file as it stands.
class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget* owner, const QString& defaultExtension)
        : QFileDialog(owner), m_defaultExtension(defaultExtension) {}

    // Call once the options are set and the widgets exist.
    void KeepOpenAvailable() {
        auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        m_open = buttons != nullptr ? buttons->button(QDialogButtonBox::Open) : nullptr;
        m_edit = edit;
        if (m_open == nullptr || edit == nullptr)
            return;
        m_open->installEventFilter(this);
        // Connected after Qt's own handler, so this runs once Qt has decided.
        connect(edit, &QLineEdit::textChanged, this, [this] { OfferExistingFile(); });
    }

    // The existing file that the dialog would deliver now, or empty.
    QString ExistingFile() const {
        if (fileMode() != QFileDialog::ExistingFile)
            return {};
        // The name as the user sees it; Qt's selection may still hold what was typed on the way.
        const QString typed = m_edit != nullptr ? m_edit->text() : QString();
        const QStringList files = selectedFiles();
        if (typed.isEmpty() && files.size() != 1)
            return {};
        QString path = typed.isEmpty() ? files.first() : directory().absoluteFilePath(typed);
        if (!QFileInfo::exists(path) && !m_defaultExtension.isEmpty() &&
            !QFileInfo(path).fileName().contains(u'.'))
            path += u'.' + m_defaultExtension;
        return QFileInfo(path).isFile() ? path : QString();
    }

    QString Chosen() const { return m_chosen; }

    // Qt's first size has room for the name column only. The size, kind and date columns take
    // the width of their headings and, once the first folder is listed, of what they show there;
    // the dialog widens to show them beside the name.
    void FitColumnsOnce() {
        auto* view = findChild<QTreeView*>(QStringLiteral("treeView"));
        auto* model = view != nullptr ? qobject_cast<QFileSystemModel*>(view->model()) : nullptr;
        if (model == nullptr)
            return;
        connect(model, &QFileSystemModel::directoryLoaded, this, [this, view, model] {
            disconnect(model, &QFileSystemModel::directoryLoaded, this, nullptr);
            FitColumns(view);
        });
        m_view = view;
    }

    void accept() override {
        m_chosen = ExistingFile();
        if (!m_chosen.isEmpty())
            QDialog::accept();
        else
            QFileDialog::accept(); // folders, missing names: Qt's own answer
    }

    void done(int result) override {
        CloseOnceFrameAnswered(this, [this, result] { QFileDialog::done(result); });
    }

protected:
    void showEvent(QShowEvent* event) override {
        QFileDialog::showEvent(event);
        if (m_view != nullptr)
            FitColumns(m_view);
    }

    // Qt greys the button out for a file that the filter hides, whenever it looks again.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_open && event->type() == QEvent::EnabledChange)
            OfferExistingFile();
        return QFileDialog::eventFilter(watched, event);
    }

private:
    void FitColumns(QTreeView* view) {
        QHeaderView* header = view->header();
        int wanted = 0;
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            if (column > 0)
                header->resizeSection(
                    column,
                    std::max({header->sectionSize(column), header->sectionSizeHint(column),
                              static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column)}));
            wanted += header->sectionSize(column);
        }
        int missing = wanted - view->viewport()->width();
        if (missing <= 0)
            return;
        if (const QScreen* shown = screen())
            missing =
                std::min(missing, shown->availableGeometry().width() - frameGeometry().width());
        if (missing <= 0)
            return;
        const QRect before = geometry();
        resize(before.width() + missing, before.height());
        if (isVisible())
            move(pos() - QPoint(missing / 2, 0));
    }

    void OfferExistingFile() {
        if (m_open != nullptr && !m_open->isEnabled() && !ExistingFile().isEmpty())
            m_open->setEnabled(true);
    }

    QString m_defaultExtension;
    QPushButton* m_open = nullptr;
    QLineEdit* m_edit = nullptr;
    QTreeView* m_view = nullptr;
    QString m_chosen;
};

} // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parentWnd)
    : m_open(openFileDialog), m_defExt(defExt != nullptr ? defExt : ""),
      m_fileName(FitFileName(fileName)), m_flags(flags), m_filter(filter != nullptr ? filter : ""),
      m_parent(parentWnd) {}

int CFileDialog::DoModal() {
    if (qApp == nullptr)
        return IDCANCEL;
    // Qt's file dialog keeps its history and layout in the user's QtProject.conf, and reads other
    // programs' from there. The system keeps no file but its own settings, so Qt's user settings
    // are sent where no file can be.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    const bool mustExist = m_open != FALSE && (m_flags & OFN_FILEMUSTEXIST) != 0;
    QString suffix = ToQString(m_defExt);
    if (suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    JapaneseTypeNames typeNames;
    QWidget* const owner = ModalOwner(m_parent);
    FileDialog dialog(owner, mustExist ? suffix : QString());
    // Qt's own dialog: it behaves the same on every desktop and under test.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setIconProvider(&typeNames);
    dialog.setAcceptMode(m_open != FALSE ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setWindowModality(Qt::ApplicationModal);
    // It can be resized, so it takes whatever size a maximise or full screen gives it: the
    // maximise button that window managers draw for it works.
    if (!mustExist)
        dialog.setDefaultSuffix(suffix);
    const QStringList filters = NameFiltersFromFilter(m_filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.first());
    }
    // Where the named directory does not exist yet (the default log's, on the first start), the
    // user looks in the home directory.
    QString directory = QDir::homePath();
    QString name;
    std::string native;
    if (NativePath(m_fileName, &native)) {
        const QFileInfo info(
            QString::fromUtf8(native.data(), static_cast<qsizetype>(native.size())));
        if (info.absoluteDir().exists())
            directory = info.absolutePath();
        name = info.fileName();
    }
    dialog.setDirectory(directory);
    if (!name.isEmpty())
        dialog.selectFile(name);
    dialog.KeepOpenAvailable();
    dialog.FitColumnsOnce();
    const int result = dialog.exec();
    ReactivateOwner(owner);
    if (result != QDialog::Accepted)
        return IDCANCEL;
    QString chosen = dialog.Chosen();
    if (chosen.isEmpty() && !dialog.selectedFiles().isEmpty())
        chosen = dialog.selectedFiles().first();
    if (chosen.isEmpty())
        return IDCANCEL;
    m_pathName = FromQString(chosen);
    return IDOK;
}

std::string CFileDialog::GetPathName() const {
    return m_pathName;
}

std::string CFileDialog::GetFileName() const {
    const size_t separator = SjisFindLastOf(m_pathName, "/\\");
    return m_pathName.substr(separator == std::string::npos ? 0 : separator + 1);
}

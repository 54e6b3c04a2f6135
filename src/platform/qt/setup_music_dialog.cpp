#include "platform/qt/setup_music_dialog.h"

#include <QComboBox>
#include <QFileInfo>

namespace ravelmoor::qt {

const QStringList& MusicOpenDialog::FilterCaptions() {
    static const QStringList captions{QStringLiteral("MIDI files (*.mid, *.midi)"),
                                      QStringLiteral("WAV file (*.wav)")};
    return captions;
}

const QStringList& MusicOpenDialog::FilterPatterns() {
    // Qt reads a filter's patterns from its parentheses, split at blanks, so
    // "*.mid," would match no MIDI file. The dialog filters by these and
    // shows the captions above in their place.
    static const QStringList patterns{QStringLiteral("MIDI files (*.mid *.midi)"),
                                      QStringLiteral("WAV file (*.wav)")};
    return patterns;
}

MusicOpenDialog::MusicOpenDialog(QWidget* owner) : owner_(owner) {}

MusicOpenDialog::~MusicOpenDialog() { delete dialog_.data(); }

QFileDialog* MusicOpenDialog::Dialog() {
    if (dialog_) return dialog_;
    dialog_ = new QFileDialog(owner_);
    QFileDialog* d = dialog_;
    d->setObjectName(QStringLiteral("musicOpenDialog"));
    // Qt's own dialog, the same on every desktop; a typed name need not
    // exist, and one typed without an extension gets ".mid".
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setAcceptMode(QFileDialog::AcceptOpen);
    d->setFileMode(QFileDialog::AnyFile);
    d->setDefaultSuffix(QStringLiteral("mid"));
    d->setNameFilters(FilterPatterns());
    if (auto* types = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        for (int i = 0; i < types->count() && i < FilterCaptions().size(); ++i) {
            types->setItemText(i, FilterCaptions().at(i));
        }
    }
    d->selectNameFilter(FilterPatterns().first());
    return d;
}

std::optional<QString> MusicOpenDialog::Run(const QString& initialFolder) {
    QFileDialog* d = Dialog();
    if (!initialFolder.isEmpty()) d->setDirectory(initialFolder);
    if (!lastFileName_.isEmpty()) d->selectFile(lastFileName_);
    if (d->exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = d->selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    lastFileName_ = QFileInfo(files.first()).fileName();
    return files.first();
}

}  // namespace ravelmoor::qt

// kaven-make-assets OUTDIR: writes the files the build installs beside the
// program, all made here rather than taken from anywhere: the two sound files
// of the program folder and the desktop icon in every size.

#include "IconPicture.h"
#include "Tones.h"
#include "base/FileIo.h"

#include <QBuffer>
#include <QDir>
#include <QString>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

bool Write(const QDir& out, const QString& name, const QByteArray& bytes) {
    const QString path = out.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    const std::optional<QString> error = kaven::WriteFileAtomically(path, bytes);
    if (error) {
        std::fprintf(stderr, "kaven-make-assets: %s: %s\n", qPrintable(path), qPrintable(*error));
        return false;
    }
    return true;
}

QByteArray Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: kaven-make-assets OUTDIR\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = Write(out, u"stop.wav"_s, kaven::CallBackSound()) &&
              Write(out, u"zvuky/hejty.wav"_s, kaven::StopMenuSound());
    for (const int size : kaven::kIconSizes) {
        const QString name = u"icons/%1x%1/apps/kaven.png"_s.arg(size);
        ok = ok && Write(out, name, Png(kaven::ProgramIconPicture(size)));
    }
    return ok ? 0 : 1;
}

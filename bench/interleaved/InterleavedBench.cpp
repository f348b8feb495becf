// Window actions and runs interleaved at random over large, hostile and cut pictures, as a user
// clicks through a folder while runs go: each seed a session of its own in the application
// (MixedSession.h), the same executable started with --child SEED SECONDS FOLDER. The 26 pictures
// are the decode-memory benchmark's (DecodePictures.h: its small files of huge pictures and its
// picture of each decoder) and six of them cut at half their bytes, made once in
// $QZ_BENCH_DIR/decode-memory or the temporary folder. For each seed it prints the session's
// actions, what the decode budget and the allocator held when the resident memory was highest,
// and the session's peak resident memory; then a Goals line: every seed's peak at most 2.5 GB.
//
// Run: build/bin/bench_interleaved [--seeds 1,2,3] [--seconds 60]

#include "bench/decodememory/DecodePictures.h"
#include "bench/interleaved/MixedSession.h"
#include "bench/support/BenchApplication.h"
#include "bench/support/ChildPeak.h"
#include "engine/pipeline/RunMemory.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace qz;

namespace {

constexpr double kGoalGB = 2.5;

// The pictures cut at half their bytes, as a copy broken off or a download ended early leaves
// them.
const char *const kCut[] = {"large-12000.jpg", "heic10-8000.heic", "photo-8000.jp2",
                            "bayer-6000.dng",  "ramps16-6000.psd", "lossless-6000.webp"};

QString cutCopy(const QString &path, const QString &folder)
{
    const QString cut = folder + QStringLiteral("/cut-") + QFileInfo(path).fileName();
    if (QFileInfo::exists(cut))
        return cut;
    QFile in(path);
    QFile out(cut);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return QString();
    const QByteArray half = in.read(in.size() / 2);
    return out.write(half) == half.size() ? cut : QString();
}

// The session's peak in GB, or -1 when the program did not say it; its lines are printed but for
// the alerts it answered.
double session(quint32 seed, int seconds, const QString &folder)
{
    return qz::bench::childPeak({QStringLiteral("--child"), QString::number(seed), QString::number(seconds), folder},
                                qz::bench::kSessionPeakLine, "session", "alert: ");
}

} // namespace

int main(int argc, char **argv)
{
    qz::pipeline::useOneHeapArena();
    if (argc == 5 && QByteArray(argv[1]) == "--child") {
        int childArgc = 1;
        return qz::bench::runMixedSession(childArgc, argv, quint32(QByteArray(argv[2]).toUInt()),
                                          QByteArray(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]));
    }
    QList<quint32> seeds{1, 2, 3};
    int seconds = 60;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--seeds" && i + 1 < argc) {
            seeds.clear();
            for (const QByteArray &seed : QByteArray(argv[++i]).split(','))
                seeds << seed.toUInt();
        } else if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::max(1, QByteArray(argv[++i]).toInt());
        } else {
            std::fprintf(stderr, "usage: bench_interleaved [--seeds 1,2,3] [--seconds 60]\n");
            return 2;
        }
    }
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/qz-bench-home-XXXXXX"));
    qz::bench::usePrivateHome(home);
    QApplication app(argc, argv);
    const QString folder = qz::bench::decodePicturesFolder();

    QStringList pictures;
    bool made = true;
    for (const auto &table : {qz::bench::hostilePictures(), qz::bench::decoderPictures()}) {
        for (const qz::bench::BenchPicture &picture : table) {
            const QString path = qz::bench::madePicture(picture, folder);
            made = made && !path.isEmpty();
            if (!path.isEmpty())
                pictures << path;
        }
    }
    for (const char *name : kCut) {
        const QString cut = cutCopy(folder + QLatin1Char('/') + QLatin1String(name), folder);
        made = made && !cut.isEmpty();
        if (!cut.isEmpty())
            pictures << cut;
    }
    // The input folder: links named so that the list mixes the kinds of pictures.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/qz-bench-interleaved-in-XXXXXX"));
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const qsizetype mixed = (i * 7) % pictures.size();
        const QString link = work.path()
            + QStringLiteral("/%1-%2").arg(mixed, 2, 10, QLatin1Char('0')).arg(QFileInfo(pictures.at(i)).fileName());
        made = QFile::link(pictures.at(i), link) && made;
    }
    std::printf("%lld pictures (large, hostile and cut), %d s a seed\n", static_cast<long long>(pictures.size()), seconds);
    std::fflush(stdout);

    double worst = 0;
    bool measured = made;
    for (quint32 seed : std::as_const(seeds)) {
        std::printf("seed %u\n", seed);
        std::fflush(stdout);
        const double peak = session(seed, seconds, work.path());
        std::printf("seed %u: peak %.2f GB\n", seed, peak);
        measured = measured && peak >= 0;
        worst = std::max(worst, peak);
    }
    std::printf("Goals: peak %.2f GB over %lld seeds (at most %.1f)%s\n", worst, static_cast<long long>(seeds.size()),
                kGoalGB, measured ? "" : ", not every figure measured");
    return measured && worst <= kGoalGB ? 0 : 1;
}

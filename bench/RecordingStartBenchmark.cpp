// Time from starting a recording to its first captured audio, with the real recorder on the
// session's default microphone (target: 50 ms or less). Run it inside a desktop session:
//   scripts/desktop-session run build/bench/talkwren_bench_recording_start
#include "BenchSupport.h"

#include "core/AudioCodecsModule.h"
#include "platform/linux/QtAudioRecorder.h"
#include "platform/linux/QtMainThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QTemporaryDir directory;
    auto mainThread = std::make_shared<talkwren::QtMainThread>();
    talkwren::QtAudioRecorder recorder(mainThread);
    constexpr int runs = 20;
    constexpr qint64 giveUpMilliseconds = 2000;
    // What the first recording after the program's start adds: the codecs module, loaded then.
    QElapsedTimer loading;
    loading.start();
    talkwren::AudioCodecsModule::installed().createAacFile(
        directory.filePath(QStringLiteral("load.m4a")).toStdString());
    const double moduleLoad = double(loading.nsecsElapsed()) / 1e6;
    std::vector<double> delays;
    double first = 0;
    for (int run = 0; run <= runs; ++run) {
        const auto path = directory.filePath(QStringLiteral("run-%1.m4a").arg(run)).toStdString();
        QElapsedTimer elapsed;
        elapsed.start();
        if (const auto failure = recorder.start(path, nullptr)) {
            std::fprintf(stderr, "The recording did not start: %s\n", failure->description.c_str());
            return 1;
        }
        while (recorder.currentTime() == 0 && elapsed.elapsed() < giveUpMilliseconds) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        const double delay = double(elapsed.nsecsElapsed()) / 1e6;
        recorder.stop();
        if (recorder.currentTime() == 0) {
            std::fprintf(stderr, "No audio arrived within %lld ms\n", giveUpMilliseconds);
            return 1;
        }
        // The first run opens the audio system, which the program does at its start: not counted.
        if (run == 0) {
            first = delay;
        } else {
            delays.push_back(delay);
        }
    }
    std::sort(delays.begin(), delays.end());
    std::printf("Start to first captured audio over %d recordings: min %.1f ms, median %.1f ms, max %.1f ms "
                "(target 50 ms)\n",
                runs, delays.front(), delays[delays.size() / 2], delays.back());
    const bool met = bench::percentile(delays, 0.95) <= 50;
    bench::printFigure("press to first captured audio (recorder)", delays, "ms", "p95 <= 50 ms", met);
    bench::printFigure("  the first recording after the start: codecs module loaded, encoder made", "-",
                       bench::formatted(moduleLoad, "ms"), "-", "-", true);
    bench::printFigure("  the first recording of this benchmark, opening the audio system", "-",
                       bench::formatted(first, "ms"), "-", "-", true);
    return 0;
}

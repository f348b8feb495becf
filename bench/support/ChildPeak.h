#pragma once

// A case of a benchmark in a program of its own (the same executable with other arguments), run to
// its end: its lines are printed indented once it has ended, and the figure of its line
// "<peakLine>X GB" is answered; -1 when it did not say it, or when it did not end with code 0 (a
// line says how it ended).
//
//     const double peak = qz::bench::childPeak({"--window-child", kase, folder}, kWindowPeakLine, "window");

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>

namespace qz::bench {

// `what` names the program in the lines about its end; lines starting with `leftOut` are not
// printed (an empty one leaves none out).
inline double childPeak(const QStringList &arguments, const char *peakLine, const char *what,
                        const QByteArray &leftOut = QByteArray())
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForStarted()) {
        std::fprintf(stderr, "the %s program did not start\n", what);
        return -1;
    }
    child.waitForFinished(-1);
    double peak = -1;
    const QRegularExpression peakExpression(QStringLiteral("^%1([0-9.]+) GB").arg(QLatin1String(peakLine)));
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.isEmpty() || (!leftOut.isEmpty() && line.startsWith(leftOut)))
            continue;
        std::printf("    %s\n", line.constData());
        if (const QRegularExpressionMatch m = peakExpression.match(QString::fromLocal8Bit(line)); m.hasMatch())
            peak = m.captured(1).toDouble();
    }
    std::fflush(stdout);
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::printf("    the %s program ended with %s %d\n", what,
                    child.exitStatus() == QProcess::NormalExit ? "code" : "a crash, signal or code", child.exitCode());
        return -1;
    }
    return peak;
}

} // namespace qz::bench

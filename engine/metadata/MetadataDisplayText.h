#pragma once

// Metadata values as display text: what a text tag, an IPTC item title and the information panel
// show for a value of an image's properties dictionary (platform/imageio/ImagePropertyKeys.h).
// Numbers become words, fractions, coordinates or plain decimals; lists become comma-separated
// text; a few reference letters become words.
//
// DrawWatermarkMetaData is the engine's metadata module. It keeps no state, so it is a namespace
// of operations spread over one header per topic (display text here, output metadata in
// OutputMetaData.h, the text tags beside them).
//
// Every number text is locale-independent: integers in decimal, other numbers in the shortest form
// that reads back to the same value. Everything here may be called from any thread.

#include <QString>
#include <QVariant>

namespace qz {

namespace DrawWatermarkMetaData {

// The display text of one metadata value under its key: the property key text of an image
// properties record ("ExposureTime", "MeteringMode", "Latitude", ...) or one of the coordinate
// forms "Latitude Deg MM ss", "Longitude Deg MM ss" (seconds to two decimals), "... ss6" (six
// decimals), "Latitude6" and "Longitude6". Never fails: no value gives the empty text, a value of a
// kind that has no text (a dictionary, raw data) gives "bad class" and a log line.
QString convertMetaObjectToString(const QString &key, const QVariant &value);

// The number's standard text: integers in decimal, floating-point numbers in their shortest
// round-trip form ("0.004", "30", "6.25e-05", "1e+15").
QString numberText(const QVariant &number);

// An exposure time in seconds as its fraction text ("1/250"), as convertMetaObjectToString shows it.
QString exposureTimeText(double seconds);

// The table of common exposure times: the time printed with four decimals ("0.0040") to its
// fraction ("1/250"). Built once, on first use, and never changed afterwards.
const QHash<QString, QString> &exposureTimeTable();

} // namespace DrawWatermarkMetaData

// A fraction as numerator and denominator.
struct EuclideanFraction
{
    qint64 numerator = 0;   // eeI
    qint64 denominator = 1; // ddI
};

// x as a fraction over a power of ten by its six-decimal text, reduced by the highest common
// factor: 0.004 gives 1/250, 1.5 gives 3/2, 0.0000001 gives 0/1000000. The power of ten follows
// the length of that text (12.5, printed "12.500000", starts from 10^7); for values so large that
// x times that power is no longer exact in a double (from about 10^9 on) it is lowered until it is. A value that is no finite number
// gives 0/1.
EuclideanFraction EuclideanCalFrac(double x);

// The highest common factor of a and b by the Euclidean algorithm; 0 when either is 0 and the other
// positive.
qint64 Euclidean_hcfof(qint64 a, qint64 b);

} // namespace qz

#pragma once

// The inflater of encoded reply bodies. A bounded request names the encodings it takes itself
// (kAcceptedEncodings), so Qt hands the body on as it travelled, and the body is inflated here:
// Qt's own inflater ends quietly where a stream cut short stops, and it drops the announced
// length the body could have been checked against.
//
//   const InflatedBody inflated = inflateBody(body, "gzip", cap);
//   if (inflated.status != InflatedBody::Status::Whole) ...   // inflated.detail says why

#include <QByteArray>
#include <QString>

namespace qz::shell {

// What every bounded request asks for in its Accept-Encoding header.
inline constexpr char kAcceptedEncodings[] = "gzip, deflate";

struct InflatedBody
{
    enum class Status {
        Whole,        // `data` holds the whole body
        CutShort,     // the stream stops before its own end
        Damaged,      // the stream cannot be read, or more follows its end
        PastCap,      // it inflates to more than the cap
        Unsupported,  // an encoding the request did not ask for
    };
    Status status = Status::Whole;
    QByteArray data;
    QString detail;   // why it is not whole, in plain words
};

// The body as sent with the Content-Encoding `encoding` ("gzip", "x-gzip", "deflate"; empty or
// "identity": as it is), inflated to at most `cap` bytes. A body marked gzip that does not start
// as gzip data does was not compressed after all and is taken as it is; an empty body is empty.
InflatedBody inflateBody(const QByteArray &body, const QByteArray &encoding, qint64 cap);

} // namespace qz::shell

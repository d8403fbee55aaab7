#pragma once

#include "platform/sources/SourceNames.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace quorin {

// One open descriptor of this process, as the kernel describes it.
struct OpenDescriptor {
    int fd = -1;
    quint64 device = 0;
    quint64 inode = 0;
    unsigned mode = 0; // st_mode
    // What /proc/self/fd names: a path, or "pipe:[…]", "socket:[…]", "anon_inode:…".
    QByteArray target;
    // An internet socket that waits for others: a stream socket that listens, or a datagram socket
    // bound to no peer.
    bool listening = false;
};

// The descriptors open now (Linux: /proc/self/fd); nothing where the system does not tell.
QList<OpenDescriptor> openDescriptors();

// What the engine may hold for a source beyond files, pipes and connections of its own.
struct DescriptorAllowance {
    bool devices = false; // devices and named FIFOs (a capture device, fd://)
    bool listeningSockets = false; // udp://@, RTP
};

// A person's own address of another scheme than http(s) or file (v4l2://, udp://@, rtsp://) may
// hold what that scheme needs; every other source (a local file, http, anything from outside) may not.
DescriptorAllowance descriptorAllowance(const QString &source, SourceOrigin origin);

// Empty when the engine may hold `descriptor`; otherwise what it is ("the device /dev/zero"). The
// sound and graphics devices that outputs and decoders open, and /dev/null and the random devices,
// are always allowed.
QString forbiddenDescriptor(const OpenDescriptor &descriptor, DescriptorAllowance allowance);

} // namespace quorin

#include "views/QcColours.h"

#include "processing/QcTests.h"

namespace vx {

QColor QcFlagColour(uint8_t flag) {
    switch (flag) {
        case qcflag::Suspect:
            return QColor(255, 196, 64);
        case qcflag::Fail:
            return QColor(235, 80, 80);
        case qcflag::NotEvaluated:
        case qcflag::Missing:
            return QColor(236, 236, 236);
        default:
            return QColor();
    }
}

QString QcFlagWord(uint8_t flag) {
    switch (flag) {
        case qcflag::Pass:
            return QStringLiteral("pass");
        case qcflag::NotEvaluated:
            return QStringLiteral("not evaluated");
        case qcflag::Suspect:
            return QStringLiteral("suspect");
        case qcflag::Fail:
            return QStringLiteral("fail");
        case qcflag::Missing:
            return QStringLiteral("missing");
        default:
            return QString();
    }
}

QString QcChannelCaption(QcChannel c) {
    switch (c) {
        case QcChannel::Salinity:
            return QStringLiteral("Salinity");
        case QcChannel::Conductivity:
            return QStringLiteral("Conductivity");
        case QcChannel::Temperature:
            return QStringLiteral("Temperature");
        case QcChannel::Pressure:
            return QStringLiteral("Pressure");
        case QcChannel::Oxygen:
            return QStringLiteral("Oxygen");
        case QcChannel::Optional1:
            return QStringLiteral("Optional channel 1");
        case QcChannel::Optional2:
            return QStringLiteral("Optional channel 2");
        case QcChannel::SoundVelocity:
            return QStringLiteral("Sound velocity");
    }
    return QString();
}

}  // namespace vx

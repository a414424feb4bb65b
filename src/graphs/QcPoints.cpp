#include "graphs/QcPoints.h"

#include "processing/QcTests.h"

namespace vx {

const std::vector<QcChannel>& QcInputsOf(Quantity q) {
    using C = QcChannel;
    static const std::vector<C> sal{C::Salinity}, cond{C::Conductivity}, temp{C::Temperature},
        pres{C::Pressure}, sv{C::SoundVelocity}, ox{C::Oxygen}, opt1{C::Optional1},
        opt2{C::Optional2}, stp{C::Salinity, C::Temperature, C::Pressure},
        sp{C::Salinity, C::Pressure};
    switch (q) {
        case Quantity::Salinity:
            return sal;
        case Quantity::Conductivity:
            return cond;
        case Quantity::Temperature:
            return temp;
        case Quantity::Depth:
            return pres;
        case Quantity::SoundVel:
            return sv;
        case Quantity::OxygenSat:
        case Quantity::OxygenConc:
            return ox;
        case Quantity::Optional1:
        case Quantity::Optional1Conc:
            return opt1;
        case Quantity::Optional2:
        case Quantity::Optional2Conc:
            return opt2;
        case Quantity::AbsoluteSalinity:
            return sp;
        case Quantity::Density:
        case Quantity::ConservativeTemperature:
        case Quantity::Sigma0:
        case Quantity::BuoyancyFrequency:
            return stp;
    }
    return sal;
}

void AddFlaggedPoint(FlaggedPoints& out, const SetQc& qc, Quantity q, bool byDepth, double x,
                     double y, int index) {
    uint8_t flag = qc.Worst(QcInputsOf(q), index);
    if (byDepth)
        flag = WorseQcFlag(flag, qc.Flag(QcChannel::Pressure, index));
    if (flag != qcflag::Suspect && flag != qcflag::Fail)
        return;
    out.X.push_back(x);
    out.Y.push_back(y);
    out.Flags.push_back(flag);
    out.Records.push_back(index);
}

}  // namespace vx

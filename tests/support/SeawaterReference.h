// The seawater equations written once more, for tests only, straight from
// their publications (UNESCO technical paper 44, 1983; APHA 4500-O), and
// sharing no code with the program's own. Each is held to the published
// check values in SeawaterReferenceTest; tests compare the program with
// these rather than with itself.
#pragma once

namespace vx::ref {

// PSS-78 practical salinity from conductivity (mS/cm), temperature (°C)
// and pressure (dbar).
double Salinity(double conductivity, double t, double p);
// Chen and Millero sound velocity (m/s); p in dbar.
double SoundVelocity(double s, double t, double p);
// EOS-80 density (kg/m³) at pressure p (dbar); p = 0 gives the one-atmosphere
// density whose excess over 1000 is sigma-t.
double Density(double s, double t, double p);
// UNESCO 1983 gravity (m/s²) at latitude (degrees) and pressure (dbar).
double Gravity(double latitude, double p);
// UNESCO 1983 depth (m) from pressure (dbar) at a latitude (degrees).
double UnescoDepth(double latitude, double p);
// Oxygen solubility in mg/l at an air pressure in mm Hg (Benson and Krause
// as APHA gives it, with its pressure correction).
double OxygenSolubilityMgPerL(double s, double t, double airPressureMmHg);

}  // namespace vx::ref

#pragma once

#include "Rng.h"

#include <QString>

// Made-up but plausible details of people and places. Last names number a
// few thousand and are skewed as real ones are: a few very common (Smith),
// most rare.
namespace Names {

QString lastName(Rng &rng);
QString firstName(Rng &rng);
QString city(Rng &rng, QString &province);
QString street(Rng &rng);
QString postalCode(Rng &rng);
QString phone(Rng &rng);
QString cardNumber(Rng &rng);
QString chargeDescription(Rng &rng);
// The name of room type i (of up to 30 distinct names; later ones numbered).
QString roomTypeName(int i);

} // namespace Names

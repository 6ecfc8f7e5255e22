/*
 * Lists a getter and setter for each text of the record, so that callers can copy them by index.
 * cServ pairs this order with its columns, so both must change together.
 */
#include "Cust.h"

const std::array<Cust::Text, 13> &Cust::texts()
{
    static const std::array<Text, 13> all{{
        {&Cust::fName, &Cust::fName},   {&Cust::lName, &Cust::lName},
        {&Cust::Init, &Cust::Init},     {&Cust::Address, &Cust::Address},
        {&Cust::aptNum, &Cust::aptNum}, {&Cust::City, &Cust::City},
        {&Cust::pCode, &Cust::pCode},   {&Cust::province, &Cust::province},
        {&Cust::HomePh, &Cust::HomePh}, {&Cust::BusPhone, &Cust::BusPhone},
        {&Cust::Fax, &Cust::Fax},       {&Cust::Email, &Cust::Email},
        {&Cust::Credit, &Cust::Credit},
    }};
    return all;
}

#pragma once

#include "quillon_export.h"

#include <QString>
#include <array>

// One customer's details, a copy detached from the database: changing it
// changes nothing until it is written back through cServ::cRecord.
// A new record has ID 0 and every text empty.
class QUILLON_EXPORT Cust
{
public:
    qint32 ID() const { return m_id; }
    void ID(qint32 v) { m_id = v; }

    QString fName() const { return m_fName; }
    void fName(const QString &v) { m_fName = v; }
    QString lName() const { return m_lName; }
    void lName(const QString &v) { m_lName = v; }
    QString Init() const { return m_init; }
    void Init(const QString &v) { m_init = v; }
    QString Address() const { return m_address; }
    void Address(const QString &v) { m_address = v; }
    QString aptNum() const { return m_aptNum; }
    void aptNum(const QString &v) { m_aptNum = v; }
    QString City() const { return m_city; }
    void City(const QString &v) { m_city = v; }
    QString pCode() const { return m_pCode; }
    void pCode(const QString &v) { m_pCode = v; }
    QString province() const { return m_province; }
    void province(const QString &v) { m_province = v; }
    QString HomePh() const { return m_homePh; }
    void HomePh(const QString &v) { m_homePh = v; }
    QString BusPhone() const { return m_busPhone; }
    void BusPhone(const QString &v) { m_busPhone = v; }
    QString Fax() const { return m_fax; }
    void Fax(const QString &v) { m_fax = v; }
    QString Email() const { return m_email; }
    void Email(const QString &v) { m_email = v; }
    QString Credit() const { return m_credit; }
    void Credit(const QString &v) { m_credit = v; }

    bool operator==(const Cust &) const = default;

    // One of the thirteen texts, for code that maps them all at once.
    struct Text
    {
        QString (Cust::*get)() const;
        void (Cust::*set)(const QString &);
    };
    // fName to Credit, in the order the record lists them.
    static const std::array<Text, 13> &texts();

private:
    qint32 m_id = 0;
    QString m_fName, m_lName, m_init, m_address, m_aptNum, m_city, m_pCode,
        m_province, m_homePh, m_busPhone, m_fax, m_email, m_credit;
};

#pragma once

#include "quillon_export.h"

#include <QString>
#include <compare>
#include <optional>

// Exact money: a signed count of ten-thousandths of the money unit.
class QUILLON_EXPORT Currency
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromTenThousandths(qint64 units) { return Currency(units); }

    constexpr qint64 tenThousandths() const { return m_units; }

    // Throw std::overflow_error rather than wrap.
    Currency operator+(const Currency &other) const;
    Currency &operator+=(const Currency &other);
    Currency operator*(qint64 factor) const;

    constexpr auto operator<=>(const Currency &) const = default;

    // The "currency" form: "$1,234.50", "-$3.00"; rounded half away from zero
    // to cents for display only.
    QString toString() const;
    // Exact plain decimal, the way a number prints: "12.5", "-0.0001", "100".
    QString toPlainString() const;

    // Accepts what a clerk types: an optional sign, an optional "$", digits
    // with or without "," grouping, and at most four decimals
    // ("$1,234.50", "12", "-0.3333"). Anything else, or a value beyond the
    // 64-bit range, gives nullopt.
    static std::optional<Currency> parse(const QString &text);

private:
    constexpr explicit Currency(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};

#pragma once

#include <QString>

#include <stdexcept>

namespace db {

// ADO error numbers the screens and the logger rely on.
namespace errc {
constexpr long LinkLost = -2147467259;          // 0x80004005: generic failure, used for a lost link
constexpr long SqlError = -2147217900;          // 0x80040E14: the statement failed on the server
constexpr long CantConvert = -2147217913;       // 0x80040E07: conversion failed (SQL Server message 245)
constexpr long Timeout = -2147217871;           // 0x80040E31: query time-out expired
constexpr long NoCommandText = -2147217908;     // 0x80040E0C: no command text was set
constexpr long NoCurrentRecord = -2146825267;   // 0x800A0BCD (3021): BOF or EOF is true
constexpr long ItemNotFound = -2146825023;      // 0x800A0CC1 (3265): no field of that name or ordinal
constexpr long ObjectOpen = -2146824583;        // 0x800A0E79 (3705): the object is open
constexpr long ObjectClosed = -2146824584;      // 0x800A0E78 (3704): the object is closed
constexpr long Unsupported = -2146825037;       // 0x800A0CB3 (3251): the provider does not support it
} // namespace errc

// A failure of the database layer, as ADO raises it: a number and a description.
// `lostLink` marks failures after which the connection is closed.
class Error : public std::runtime_error
{
public:
    Error(long number, const QString &description, bool lostLink = false)
        : std::runtime_error(description.toStdString())
        , m_number(number)
        , m_description(description)
        , m_lostLink(lostLink)
    {}

    long number() const { return m_number; }
    const QString &description() const { return m_description; }
    bool lostLink() const { return m_lostLink; }

private:
    long m_number;
    QString m_description;
    bool m_lostLink;
};

} // namespace db

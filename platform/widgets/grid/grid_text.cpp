/*
 * Converts text between the engine's code page and the screen, sorts fields into kinds by their
 * data type, and words the messages for input a field cannot take. Captions and length checks are
 * built on the two conversion functions. lengthProblem needs only the field and the text, while
 * inputProblem also needs the exception raised by the refusal. Nothing here keeps state between
 * calls.
 */
#include "platform/widgets/grid/grid_text.h"

#include "platform/dataset/database_error.h"
#include "platform/dataset/field.h"
#include "platform/os/code_page.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/utf8_text.h"

namespace kvarnis::widgets::grid {

// Goes through UTF-8 on the way from ANSI to UTF-16; ansiText takes the same route back.
QString screenText(std::string_view ansi) {
    if (ansi.empty()) return {};
    return QString::fromStdString(os::ansiToUtf8(ansi));
}

std::string ansiText(const QString& text) { return os::utf8ToAnsi(text.toStdString()); }

QString titleText(std::string_view utf8) {
    QString text = utf8Text(utf8);
    text.replace(QLatin1Char('~'), QLatin1Char('\n'));
    return text;
}

// simplified() also trims the ends and joins runs of blanks, so "Код~ вида" gives "Код вида" with
// a single blank.
QString flatTitleText(std::string_view utf8) {
    QString text = utf8Text(utf8);
    text.replace(QLatin1Char('~'), QLatin1Char(' '));
    return text.simplified();
}

QString failureText(const std::exception& error) { return exceptionText(error); }

QString fieldCaption(const dataset::TField& field) { return screenText(field.DisplayName()); }

// Memo types are not included, so lengthProblem sets no limit for them.
bool isTextField(const dataset::TField& field) {
    switch (field.DataType()) {
        case dataset::ftString:
        case dataset::ftFixedChar:
        case dataset::ftWideString:
        case dataset::ftGuid:
            return true;
        default:
            return false;
    }
}

// Contains the three types isMemoField accepts, so a memo field is also a large one, but not the
// other way round.
bool isLargeField(const dataset::TField& field) {
    switch (field.DataType()) {
        case dataset::ftBlob:
        case dataset::ftMemo:
        case dataset::ftGraphic:
        case dataset::ftFmtMemo:
        case dataset::ftTypedBinary:
        case dataset::ftOraBlob:
        case dataset::ftOraClob:
            return true;
        default:
            return false;
    }
}

bool isMemoField(const dataset::TField& field) {
    return field.DataType() == dataset::ftMemo || field.DataType() == dataset::ftFmtMemo ||
           field.DataType() == dataset::ftOraClob;
}

bool isNumericField(const dataset::TField& field) {
    switch (field.DataType()) {
        case dataset::ftSmallint:
        case dataset::ftInteger:
        case dataset::ftWord:
        case dataset::ftFloat:
        case dataset::ftCurrency:
        case dataset::ftBCD:
        case dataset::ftAutoInc:
        case dataset::ftLargeint:
        case dataset::ftFMTBcd:
            return true;
        default:
            return false;
    }
}

// A Size of zero or less means no limit is known, and the text passes. A text of exactly Size
// fits: with Size 5 in a byte-counted field, 5 bytes pass and 6 are reported.
QString lengthProblem(const dataset::TField& field, const QString& text) {
    if (!isTextField(field) || field.Size() <= 0) return {};
    // A wide-string field counts characters, the others the code page's bytes.
    const qsizetype length = field.DataType() == dataset::ftWideString
                                 ? text.size()
                                 : static_cast<qsizetype>(ansiText(text).size());
    if (length <= field.Size()) return {};
    // The number goes in first and holds no percent sign, so the second arg() can only fill the
    // caption's place.
    return QStringLiteral("Слишком длинное значение: не более %1 символов. Поле: %2")
        .arg(field.Size())
        .arg(fieldCaption(field));
}

QString inputProblem(const dataset::TField& field, const QString& text,
                     const std::exception& error) {
    // The pointer form of the cast yields null for other exception types instead of throwing;
    // those keep their own message.
    const auto* refused = dynamic_cast<const dataset::EFieldValueError*>(&error);
    if (!refused) return failureText(error);
    // Range is decided before the field type, so a number too large for an integer field is
    // reported as out of limits, not as "not a whole number".
    const bool range = refused->kind() == dataset::EFieldValueError::OutOfRange;
    const QString caption = fieldCaption(field);
    // The two-argument arg() fills both places in one pass. Chained calls would also replace a
    // "%2" that the user had typed into the text.
    if (range)
        return QStringLiteral("Значение «%1» выходит за допустимые пределы. Поле: %2")
            .arg(text, caption);
    switch (field.DataType()) {
        // Only the whole-number types share this wording; fractional ones such as ftFloat and
        // ftBCD get the general message at the end.
        case dataset::ftSmallint:
        case dataset::ftInteger:
        case dataset::ftWord:
        case dataset::ftAutoInc:
        case dataset::ftLargeint:
            return QStringLiteral("«%1» не является целым числом. Поле: %2").arg(text, caption);
        case dataset::ftDate:
            return QStringLiteral(
                       "«%1» не является датой. Введите дату в виде ДД.ММ.ГГГГ. Поле: %2")
                .arg(text, caption);
        case dataset::ftDateTime:
            return QStringLiteral(
                       "«%1» не является датой и временем. Введите их в виде ДД.ММ.ГГГГ ЧЧ:ММ. "
                       "Поле: %2")
                .arg(text, caption);
        case dataset::ftTime:
            return QStringLiteral("«%1» не является временем. Введите его в виде ЧЧ:ММ. Поле: %2")
                .arg(text, caption);
        default:
            return QStringLiteral("«%1» не является допустимым значением. Поле: %2")
                .arg(text, caption);
    }
}

}  // namespace kvarnis::widgets::grid

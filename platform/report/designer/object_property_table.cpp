#include "platform/report/designer/object_property_table.h"

namespace kvarnis::report::designer {

namespace {

constexpr unsigned kText = kindBit(ObjectKind::Text);
constexpr unsigned kDrawn = kindBit(ObjectKind::Line) | kindBit(ObjectKind::Rectangle);
constexpr unsigned kPicture = kindBit(ObjectKind::Picture);

// A row for a bool member reached through `Member`.
#define KV_CHECK(key, caption, kinds, member)                                       \
    ObjectProperty {                                                                \
        key, caption, PropertyEditor::Check, kinds, 0, 0, 1, 0, {},                 \
            [](const ReportObject& o) { return QVariant(o.member); },              \
            [](ReportObject& o, const QVariant& v) { o.member = v.toBool(); }       \
    }
#define KV_NUMBER(key, caption, kinds, lo, hi, step, decimals, member)              \
    ObjectProperty {                                                                \
        key, caption, PropertyEditor::Number, kinds, lo, hi, step, decimals, {},    \
            [](const ReportObject& o) { return QVariant(o.member); },              \
            [](ReportObject& o, const QVariant& v) { o.member = v.toDouble(); }     \
    }

}  // namespace

const std::vector<ObjectProperty>& objectProperties() {
    static const std::vector<ObjectProperty> rows = {
        {"name", "Имя", PropertyEditor::Line, kAllKinds, 0, 0, 1, 0, {},
         [](const ReportObject& o) { return QVariant(QString::fromStdString(o.name)); },
         [](ReportObject& o, const QVariant& v) { o.name = v.toString().toStdString(); }},
        KV_NUMBER("x", "Слева, мм", kAllKinds, 0, 2000, 1, 1, rect.x),
        KV_NUMBER("y", "Сверху, мм", kAllKinds, 0, 2000, 1, 1, rect.y),
        KV_NUMBER("width", "Ширина, мм", kAllKinds, 0, 2000, 1, 1, rect.width),
        KV_NUMBER("height", "Высота, мм", kAllKinds, 0, 2000, 1, 1, rect.height),
        {"font", "Шрифт", PropertyEditor::Font, kText, 0, 0, 1, 0,
         {"Arial", "Times New Roman", "Courier New"},
         [](const ReportObject& o) { return QVariant(QString::fromStdString(o.font.family)); },
         [](ReportObject& o, const QVariant& v) { o.font.family = v.toString().trimmed().toStdString(); }},
        KV_NUMBER("size", "Размер, пт", kText, 1, 200, 1, 1, font.size),
        KV_CHECK("bold", "Полужирный", kText, font.bold),
        KV_CHECK("italic", "Курсив", kText, font.italic),
        KV_CHECK("underline", "Подчеркнутый", kText, font.underline),
        {"align", "Выравнивание", PropertyEditor::Choice, kText, 0, 0, 1, 0,
         {"По левому краю", "По центру", "По правому краю"},
         [](const ReportObject& o) { return QVariant(static_cast<int>(o.hAlign)); },
         [](ReportObject& o, const QVariant& v) { o.hAlign = static_cast<HAlign>(v.toInt()); }},
        {"valign", "По вертикали", PropertyEditor::Choice, kText, 0, 0, 1, 0,
         {"Сверху", "По центру", "Снизу"},
         [](const ReportObject& o) { return QVariant(static_cast<int>(o.vAlign)); },
         [](ReportObject& o, const QVariant& v) { o.vAlign = static_cast<VAlign>(v.toInt()); }},
        KV_CHECK("wrap", "Перенос слов", kText, wordWrap),
        KV_CHECK("stretch", "Растягивать", kText, stretch),
        KV_CHECK("frame-left", "Рамка слева", kText, frame.left),
        KV_CHECK("frame-top", "Рамка сверху", kText, frame.top),
        KV_CHECK("frame-right", "Рамка справа", kText, frame.right),
        KV_CHECK("frame-bottom", "Рамка снизу", kText, frame.bottom),
        KV_NUMBER("frame-width", "Толщина рамки, мм", kText, 0.1, 5, 0.1, 1, frame.width),
        KV_NUMBER("line-width", "Толщина линии, мм", kDrawn, 0, 5, 0.1, 1, lineWidth),
        KV_CHECK("keep-aspect", "Сохранять пропорции", kPicture, keepAspect),
    };
    return rows;
}

#undef KV_CHECK
#undef KV_NUMBER

}  // namespace kvarnis::report::designer

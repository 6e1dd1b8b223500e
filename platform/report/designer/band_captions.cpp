#include "platform/report/designer/band_captions.h"

namespace kvarnis::report::designer {

const char* bandCaption(BandKind kind) {
    switch (kind) {
        case BandKind::ReportTitle: return "Заголовок отчета";
        case BandKind::PageHeader: return "Верхний колонтитул";
        case BandKind::ColumnHeader: return "Заголовок колонок";
        case BandKind::MasterData: return "Данные";
        case BandKind::PageFooter: return "Нижний колонтитул";
        case BandKind::Summary: return "Итоги";
    }
    return "";
}

const char* objectCaption(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::Text: return "Текст";
        case ObjectKind::Line: return "Линия";
        case ObjectKind::Rectangle: return "Прямоугольник";
        case ObjectKind::Picture: return "Рисунок";
    }
    return "";
}

}  // namespace kvarnis::report::designer

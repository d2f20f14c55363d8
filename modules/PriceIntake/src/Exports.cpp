#include "ImportExcelDlg.h"
#include "PriceIntake/PriceIntake.h"

IPriceIntake* GetPriceIntakeInterface()
{
    // One dialog object for the process, made at the first call and kept while the library is loaded.
    static priceintake::CImportExcelDlg* dialog = new priceintake::CImportExcelDlg();
    return dialog;
}

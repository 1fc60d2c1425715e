#include "Startup.h"

#include "Messages.h"
#include "Program.h"

QString connectionString(const QStringList &args)
{
    QString database = DefaultDatabase;
    QString server = DefaultServer;
    if (args.size() > 2 && !args[2].isEmpty()) {
        database = args[1];
        server = args[2];
    }
    return "DRIVER={PostgreSQL UNICODE};DATABASE=" + database + ";SERVER=" + server +
           ";PORT=5432;UID=" + DatabaseUser + ";PWD=" + DatabasePassword + ";SSLmode=allow;"
           "ReadOnly=0;Protocol=7.4;FakeOidIndex=0;ShowOidColumn=0;RowVersioning=0;ShowSystemTables=0;Fetch=100;"
           "UnknownSizes=0;MaxVarcharSize=255;MaxLongVarcharSize=8190;"
           "Debug=0;CommLog=0;UseDeclareFetch=0;TextAsLongVarchar=1;UnknownsAsLongVarchar=0;BoolsAsChar=1;Parse=0;"
           "ExtraSysTablePrefixes=;LFConversion=1;UpdatableCursors=1;"
           "TrueIsMinus1=0;BI=0;ByteaAsLongVarBinary=1;UseServerSidePrepare=1;LowerCaseIdentifier=0;D6=-101;"
           "OptionalErrors=0;XaOpt=1";
}

void endForMissingConnection()
{
    platform::messageBox("Подключение к БД отсутсвует!!!", "Ошибка!", platform::MsgIcon::Error,
                         platform::MsgButtons::Ok);
    platform::Program::terminate();
}

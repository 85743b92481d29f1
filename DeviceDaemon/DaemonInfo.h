// The daemon's information list, embedded in the section ".zvdd_info" of zvdd-server, where the updater
// and the log's build line read it.
#ifndef ZEVRINDEVICEDAEMON_DAEMONINFO_H
#define ZEVRINDEVICEDAEMON_DAEMONINFO_H

const char* zvddInformationList();

#endif

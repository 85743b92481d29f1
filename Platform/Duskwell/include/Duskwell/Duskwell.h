/* Duskwell: asks an update feed whether a newer version of the running program exists. It only
 * checks and reports: it never downloads or starts anything. The feed must be an https address,
 * and redirects are followed only to https addresses.
 *
 * The checks run on the thread of the first DuskwellInitialize, which must run a Qt event loop;
 * the check call returns at once and the report comes later, through that loop.
 *
 * The feed is an XML document: a root element "feed" holding "release" elements whose attribute
 * "version" is a dotted version number and whose optional attribute "notes" is the https address
 * of the release's page. The newest release is compared with the running program's version, the
 * application version of Qt (QCoreApplication::applicationVersion), or with the host version set
 * by DuskwellSetHostVersion.
 *
 * A release may also name an update archive ("package", a tar archive) and its detached Ed25519
 * signature ("signature", 64 bytes), both https addresses. With an installation handler set, a
 * newer release's archive is downloaded and checked against the public key set by
 * DuskwellSetUpdateKeyFile; only an archive whose signature verifies is unpacked, into a private
 * folder, and handed to the handler. Nothing is run or opened by the framework itself. A package
 * address that redirects to plain http is refused with a failure that names the redirect.
 *
 * The archive goes to disk as it arrives and is refused once it is longer than its limit. Only an
 * archive of regular files and folders with relative names (no "..", no set-user-ID or
 * set-group-ID bit) is unpacked, without the archive's owners or permission bits. */
#ifndef DUSKWELL_DUSKWELL_H
#define DUSKWELL_DUSKWELL_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DuskwellParameters {
    /* sizeof(DuskwellParameters) */
    uint32_t size;
    /* NUL-terminated UTF-8 address of the feed; copied by DuskwellInitialize */
    const char* feedAddress;
    /* zero */
    uint32_t reserved[7];
} DuskwellParameters;

enum {
    kDuskwellNoError = 0,
    /* null record, a size that is not sizeof(DuskwellParameters) or a reserved field that is not zero */
    kDuskwellBadParameters = 1,
    /* no feed address */
    kDuskwellMissingFeedAddress = 2,
    /* the feed address is not an https address */
    kDuskwellInsecureFeedAddress = 3,
    /* no Qt application object to run the checks */
    kDuskwellNoApplication = 4
};

typedef enum DuskwellOutcome {
    kDuskwellUpdateAvailable = 0,
    kDuskwellUpToDate = 1,
    kDuskwellCheckFailed = 2
} DuskwellOutcome;

typedef struct DuskwellReport {
    /* sizeof(DuskwellReport) */
    uint32_t size;
    DuskwellOutcome outcome;
    /* the check was asked for by the user */
    bool interactive;
    /* the newest version in the feed; empty when the check failed */
    const char* latestVersion;
    /* the https address of that release's page; empty when the feed gives none */
    const char* notesAddress;
    /* why the check failed; empty otherwise */
    const char* failure;
} DuskwellReport;

/* The texts of the report are valid during the call only. A refused or failed download is reported
 * as kDuskwellCheckFailed with its reason. */
typedef void (*DuskwellReportHandler)(void* context, const DuskwellReport* report);

/* Takes the feed address; a later call replaces it. 0 on success, one of the codes above otherwise,
 * which leaves the previous address in place. */
int DuskwellInitialize(const DuskwellParameters* parameters);
/* Starts a check of the feed and returns. Without a successful initialisation nothing happens. A
 * check asked for while one runs joins it (interactive when either asked so). */
void DuskwellCheckForUpdates(bool interactive);
/* Where reports go; without a handler they are written to Qt's debug output. */
void DuskwellSetReportHandler(DuskwellReportHandler handler, void* context);
/* The feed address in use, empty before a successful initialisation; valid until the next call of
 * DuskwellInitialize. */
const char* DuskwellFeedAddress(void);
/* The version the feed is compared with in place of the application's; null or empty restores it. */
void DuskwellSetHostVersion(const char* version);
/* The PEM file of the Ed25519 public key an update archive must be signed with; copied. Without it
 * every archive is refused. */
void DuskwellSetUpdateKeyFile(const char* path);
/* The installation step: the path of the downloaded archive, in the folder it was unpacked into.
 * That folder, with everything in it, is removed when the handler returns, as it is after every
 * failed download or unpack: a handler that leaves the update to another program moves what that
 * program needs out of it first. */
typedef void (*DuskwellInstallHandler)(void* context, const char* downloadedUpdatePath);
void DuskwellSetInstallHandler(DuskwellInstallHandler handler, void* context);
/* Called once a check, with its download and installation step, has finished, whatever its outcome. */
typedef void (*DuskwellFinishedHandler)(void* context);
void DuskwellSetFinishedHandler(DuskwellFinishedHandler handler, void* context);
/* The most bytes an update archive may have (512 MiB); zero or less restores that. */
void DuskwellSetLongestUpdate(int64_t bytes);
/* Removes the update folders of this user's that an earlier run left in the cache (a run killed
 * while its handler ran): those made before this process started that no running check holds, nor
 * the installer a killed run started (by the lock it inherited, or a path in it on its command line).
 * Links and other users' folders are left alone. The number removed. */
int DuskwellRemoveStaleUpdates(void);
/* The text of a refused archive. */
extern const char* const kDuskwellUnsignedUpdate;

/* Drops the address, the handlers and any check that runs, so a test starts afresh. */
void DuskwellResetForTests(void);

#ifdef __cplusplus
}
#endif

#endif

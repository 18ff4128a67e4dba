// Resource identifiers shared by the resource script and the code.
#pragma once

// Strings
#define IDS_APP_TITLE            57344
#define IDS_REGINFO_NOT_FOUND    791
#define IDS_SYS_TITLE            291
#define IDS_SYS_REMOVED_1        292
#define IDS_SYS_REMOVED_2        293
#define IDS_SYS_PARTIAL_1        294
#define IDS_SYS_PARTIAL_2        295
#define IDS_SYS_NOT_FOUND        296
#define IDS_SYS_NOT_LOCAL_1      298
#define IDS_SYS_NOT_LOCAL_2      299
#define IDS_NO_FILES_REMOVED     300
#define IDS_LOCAL_NOT_LOCAL      301
#define IDS_LOCAL_REMOVED        302
#define IDS_LOCAL_PARTIAL        303
#define IDS_LOCAL_NOT_FOUND      304
#define IDS_LOCAL_TITLE          305
#define IDS_ENGINE_NO_PROGRESS   306
#define IDS_LABEL_REMOVING       307
#define IDS_LABEL_FROM           308
#define IDS_LABEL_SEARCHING      309
#define IDS_LABEL_FOLDER         310
#define IDS_FILE_REMOVE_ERROR    311
#define IDS_REMOVE_FAILED        312
#define IDS_CONTINUE_REMOVING    313
#define IDS_ENTRY_REFUSED        320
#define IDS_LOG_NOT_OPENED       321
#define IDS_PREVIEW_DONE         322
#define IDS_PREVIEW_COUNTS       323
#define IDS_PREVIEW_IN_LOG       324
#define IDS_PREVIEW_ON_OUTPUT    325
#define IDS_REGINFO_UNREADABLE   326
#define IDS_USAGE                327
#define IDS_BAD_SWITCH           328
#define IDS_ANOTHER_RUN          329
#define IDS_CHANGE_FOLDER_FAILED 331
#define IDS_NO_ROOT              332
#define IDS_DRIVE_TYPE           333
#define IDS_NO_LIST              334
#define IDS_LIST_SYSTEM          335
#define IDS_LIST_CLIENT          336
#define IDS_INVALID_LIST         337
#define IDS_KEY_ACCESS_DENIED    338
#define IDS_NO_DIALOG            339
#define IDS_CANCEL_QUESTION      340
#define IDS_LINK_REFUSED         341
#define IDS_LOG_IS_LINK          342
#define IDS_LOG_HAS_NAMES        343
#define IDS_LOG_FOLDER_IS_LINK   344
#define IDS_SWITCH_TWICE         350
#define IDS_RECORD_NOT_WRITTEN   351

// Icon
#define IDI_APP                  128

// Progress dialog and its controls
#define IDD_PROGRESS             114
// A control is looked up within its own dialog, so these need to be unique only there. Strings,
// icons and dialogs are numbered separately, and a value may recur between them.
#define IDC_PROGRESS_TITLE       105
#define IDC_PROGRESS_LABEL1      190
#define IDC_PROGRESS_LABEL2      191
#define IDC_PROGRESS_TEXT1       192
#define IDC_PROGRESS_TEXT2       193

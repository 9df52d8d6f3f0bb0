// The control ids of the dialog templates (sfx_dialogs.rc). The resource
// compiler reads this file too, so it holds nothing but #defines.
#ifndef SFX_CONTROL_IDS_H
#define SFX_CONTROL_IDS_H

// The main dialog.
#define IDC_PATH_LABEL 100
#define IDC_EXTRACT_PATH 101
#define IDC_SELECT_ALL 121
#define IDC_UNSELECT_ALL 122
#define IDC_MEMBER_LIST 301
#define IDC_STORED_PATHS 401
#define IDC_OVERWRITE 501
#define IDC_SKIP 502
#define IDC_CONFIRM 503
#define IDC_STATUS 601
#define IDC_RUN_AFTER 701

// The overwrite question.
#define IDC_PROMPT_TEXT 101
#define IDC_DONT_ASK 401

// The password prompt, which no walk shows.
#define IDC_PASSWORD 101

#endif

// Resource ids shared by the .rc files and the code.
#pragma once

// Gives every icon and dialog its own number; the list is not sorted by value, since 107 to 165
// follow 167 at the end, so a free number has to be looked for in the whole list.
#define IDI_KORVALA 100
#define IDD_WIZ_WELCOME 103
#define IDD_WIZ_OPTIONS 104
#define IDD_WIZ_FINISH 105
#define IDD_OPACITY 106
#define IDD_HUB 110
#define IDD_SETTINGS 111
#define IDD_AREA 112
#define IDD_HELP 113
#define IDD_WIZARD 114
#define IDD_NAME 121
#define IDD_SEARCH 122
#define IDD_SNIPPET_VARS 130
#define IDD_SNIPPET_POPUP 131
#define IDD_CONFIG_ORG 140
#define IDD_RULES 150
#define IDD_RULE_EDIT 151
#define IDD_RULE_PREVIEW 152
#define IDD_RULE_INPUT 153
#define IDD_RULE_SUGGEST 154
#define IDD_RULE_LOG 155
#define IDD_NEW_AREA_TYPE 166
#define IDD_NEW_DESKTOP 167
#define IDD_WIDGET_CFG 107
#define IDD_AGENDA_CFG 109
#define IDD_CD_TIME 120
#define IDD_RSS_CFG 125
#define IDD_SYS_CFG 129
#define IDD_WIN_CFG 141
#define IDD_NOTE_CFG 165

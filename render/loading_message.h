/*
 * The message shown while the renderer's initialisation reads the game's data, one string per
 * language.
 */
#pragma once
// The message the renderer's initialisation shows while the game's data loads, by language.
#include "formats/save_data.h"  // kLanguageCount

// Indexed by the language number from formats/save_data.h, so the order must follow it; any
// entries past those listed are null.
inline constexpr const char* kLoadingMessages[kLanguageCount] = {
    "各種初期化データや設定読み込み中。お待ちください。",
    "Please wait while initialization data and settings are being read.",
    "正在读取初始化数据和设置。请稍候。",
    "각종 초기화 데이터나 설정 읽어들이는 중. 기다려주세요.",
    "Veuillez patienter pendant le chargement des données ou des paramètres d'initialisation.",
    "Attendere. Caricamento dei dati e delle impostazioni d'inizializzazione in corso.",
    "Se están cargando varios datos y configuraciones de inicialización. Espere.",
    "Carregando vários dados e configurações de inicialização. Aguarde.",
    "جاري تحميل بيانات التهيئة والإعدادات. الرجاء الانتظار.",
    "ہم معلومات اور سہولت کا جائزہ لے رہے ہیں ۔ برائے مہربانی انتظار کریں ۔",
    "အစသို့ပြောင်းလဲခြင်းအချက်အလက်နဲ့ဆက်တင်ကိုဖတ်နေတုန်းမှာစောင့်ပေးပါ။",
    "កំពុងផ្ទុកទិន្នន័យចាប់ផ្ដើមនិងការកំណត់ផ្សេងៗសូមរង់ចាំមួយភ្លែត។",
};

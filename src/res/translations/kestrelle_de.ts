<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CByteLimit</name>
    <message>
        <source>Nothing more fits: this field holds at most %1 bytes.</source>
        <translation>Mehr passt nicht hinein: Dieses Feld fasst höchstens %1 Bytes.</translation>
    </message>
    <message>
        <source>The pasted text (%1 bytes) does not fit: this field holds at most %2 bytes.</source>
        <translation>Der eingefügte Text (%1 Bytes) passt nicht: Dieses Feld fasst höchstens %2 Bytes.</translation>
    </message>
    <message>
        <source>The dropped text (%1 bytes) does not fit: this field holds at most %2 bytes.</source>
        <translation>Der abgelegte Text (%1 Bytes) passt nicht: Dieses Feld fasst höchstens %2 Bytes.</translation>
    </message>
    <message>
        <source>%1 of %2 bytes</source>
        <translation>%1 von %2 Bytes</translation>
    </message>
</context>
<context>
    <name>CHotKeyEdit</name>
    <message>
        <source>Ctrl</source>
        <translation>Strg</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Umschalt</translation>
    </message>
    <message>
        <source>Alt</source>
        <translation>Alt</translation>
    </message>
    <message>
        <source>Num</source>
        <translation>Num</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keins</translation>
    </message>
    <message>
        <source>it switches to a text console</source>
        <translation>es wechselt zu einer Textkonsole</translation>
    </message>
    <message>
        <source>it stops the X server</source>
        <translation>es beendet den X-Server</translation>
    </message>
    <message>
        <source>the desktop answers it (log out, restart)</source>
        <translation>die Arbeitsumgebung reagiert darauf (Abmelden, Neustart)</translation>
    </message>
    <message>
        <source>%1 is kept by the system: %2. Choose another combination.</source>
        <translation>%1 ist dem System vorbehalten: %2. Wählen Sie eine andere Kombination.</translation>
    </message>
    <message>
        <source>Press the keys of the hotkey. A key pressed alone gets Ctrl + Alt.
Backspace or Delete pressed alone clears the hotkey.</source>
        <translation>Drücken Sie die Tasten des Tastenkürzels. Eine allein gedrückte Taste bekommt Strg + Alt dazu.
Rücktaste oder Entf allein gedrückt löscht das Tastenkürzel.</translation>
    </message>
</context>
<context>
    <name>CKestrelleAboutP</name>
    <message>
        <source>Kestrelle</source>
        <translation>Kestrelle</translation>
    </message>
    <message>
        <source>Version 1.1</source>
        <translation>Version 1.1</translation>
    </message>
    <message>
        <source>Made by Velmora.</source>
        <translation>Von Velmora.</translation>
    </message>
    <message>
        <source>www.velmora.example/kestrelle</source>
        <translation>www.velmora.example/kestrelle</translation>
    </message>
    <message>
        <source>About Kestrelle</source>
        <translation>Über Kestrelle</translation>
    </message>
    <message>
        <source>Kestrelle is free software: you can redistribute it and/or modify it under the terms of the GNU General Public License as published by the Free Software Foundation, either version 3 of the License, or (at your option) any later version.</source>
        <translation>Kestrelle ist freie Software: Sie dürfen es unter den Bedingungen der GNU General Public License, wie von der Free Software Foundation veröffentlicht, weitergeben und/oder verändern, entweder nach Version 3 der Lizenz oder (nach Ihrer Wahl) nach jeder späteren Version.</translation>
    </message>
    <message>
        <source>It is distributed in the hope that it will be useful, but WITHOUT ANY WARRANTY; without even the implied warranty of MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE. See the GNU General Public License (GPL-3.0-or-later) for more details.</source>
        <translation>Es wird in der Hoffnung verbreitet, dass es nützlich ist, aber OHNE JEDE GEWÄHRLEISTUNG, sogar ohne die stillschweigende Gewährleistung der MARKTREIFE oder der EIGNUNG FÜR EINEN BESTIMMTEN ZWECK. Einzelheiten stehen in der GNU General Public License (GPL-3.0-or-later).</translation>
    </message>
</context>
<context>
    <name>CKestrelleAddP</name>
    <message>
        <source>Description:</source>
        <translation>Beschreibung:</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>Passwort zeigen</translation>
    </message>
    <message>
        <source>&amp;Password was protected.</source>
        <translation>&amp;Passwort ist geschützt.</translation>
    </message>
    <message>
        <source>&amp;Generate Password</source>
        <translation>Passwort &amp;erzeugen</translation>
    </message>
    <message>
        <source>Program path or URL:</source>
        <translation>Programmpfad oder URL:</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Durchsuchen …</translation>
    </message>
    <message>
        <source>Additional information:</source>
        <translation>Weitere Angaben:</translation>
    </message>
    <message>
        <source>Hide password</source>
        <translation>Passwort verbergen</translation>
    </message>
    <message>
        <source>Generate A Password</source>
        <translation>Passwort erzeugen</translation>
    </message>
    <message>
        <source>Discard the changes to this item?</source>
        <translation>Die Änderungen an diesem Eintrag verwerfen?</translation>
    </message>
    <message>
        <source>You have not specify the description of the item.</source>
        <translation>Sie haben keine Beschreibung für den Eintrag angegeben.</translation>
    </message>
    <message>
        <source>You have not create password for this item, are you sure you want to save this item and return?</source>
        <translation>Sie haben für diesen Eintrag kein Passwort angelegt. Wollen Sie den Eintrag wirklich so speichern und zurückkehren?</translation>
    </message>
    <message>
        <source>Item Information</source>
        <translation>Eintragsangaben</translation>
    </message>
</context>
<context>
    <name>CKestrelleApp</name>
    <message>
        <source>Please enter the correct admin password to continue.</source>
        <translation>Bitte geben Sie das richtige Administratorpasswort ein, um fortzufahren.</translation>
    </message>
    <message>
        <source>Kestrelle - Enter Admin Password</source>
        <translation>Kestrelle – Administratorpasswort eingeben</translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation>Die Datei gibt es nicht.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>The password you entered is incorrect. You will not be allowed to use the software without correct admin password.</source>
        <translation>Das eingegebene Passwort ist falsch. Ohne das richtige Administratorpasswort können Sie das Programm nicht benutzen.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be opened: the file does not exist.</source>
        <translation>„%1“ konnte nicht geöffnet werden: Die Datei gibt es nicht.</translation>
    </message>
    <message>
        <source>Kestrelle ended before the new profile &quot;%1&quot; was saved. Restore it?</source>
        <translation>Kestrelle wurde beendet, bevor das neue Profil „%1“ gespeichert war. Wiederherstellen?</translation>
    </message>
    <message>
        <source>Kestrelle Profile</source>
        <translation>Kestrelle-Profil</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
</context>
<context>
    <name>CKestrelleConfigP</name>
    <message>
        <source>&amp;Run Kestrelle on system booting.</source>
        <translation>Kestrelle beim &amp;Systemstart ausführen.</translation>
    </message>
    <message>
        <source>&amp;Open the last used profile on startup.</source>
        <translation>Beim Start das zuletzt benutzte Profil ö&amp;ffnen.</translation>
    </message>
    <message>
        <source>&amp;Copy password to clipboard when going to URL.</source>
        <translation>Beim Aufrufen der URL das Passwort in die Zwischenablage &amp;kopieren.</translation>
    </message>
    <message>
        <source>&amp;Go to URL when copying password.</source>
        <translation>Beim Kopieren des Passworts die URL &amp;aufrufen.</translation>
    </message>
    <message>
        <source>C&amp;lear clipboard on exit to ensure security.</source>
        <translation>Zur Sicherheit die Zwischenablage beim Beenden &amp;leeren.</translation>
    </message>
    <message>
        <source>Pa&amp;ssword protect this software.</source>
        <translation>Dieses Programm mit einem Passwort sc&amp;hützen.</translation>
    </message>
    <message>
        <source>Set &amp;Password</source>
        <translation>&amp;Passwort festlegen</translation>
    </message>
    <message>
        <source> seconds</source>
        <translation> Sekunden</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Nie</translation>
    </message>
    <message>
        <source>How long a copied password stays on the clipboard before it is cleared.
0 (Never): it stays until something else is copied.</source>
        <translation>Wie lange ein kopiertes Passwort in der Zwischenablage bleibt, bevor sie geleert wird.
0 (Nie): Es bleibt, bis etwas anderes kopiert wird.</translation>
    </message>
    <message>
        <source>Cl&amp;ear a copied password after:</source>
        <translation>Kopiertes Passwort &amp;entfernen nach:</translation>
    </message>
    <message>
        <source>Lock the open profiles</source>
        <translation>Offene Profile sperren</translation>
    </message>
    <message>
        <source> minutes</source>
        <translation> Minuten</translation>
    </message>
    <message>
        <source>Locks every open profile after this long without a key press or a click, in this program or, where
the desktop tells, anywhere in the session. 0 (Never): no lock for being away.</source>
        <translation>Sperrt jedes offene Profil, wenn so lange keine Taste gedrückt und nicht geklickt wurde – in diesem Programm oder,
wo die Arbeitsumgebung es mitteilt, irgendwo in der Sitzung. 0 (Nie): keine Sperre bei Abwesenheit.</translation>
    </message>
    <message>
        <source>After this long &amp;without input:</source>
        <translation>Nach so langer Zeit &amp;ohne Eingabe:</translation>
    </message>
    <message>
        <source>When the screen loc&amp;ks.</source>
        <translation>Wenn der Bildschirm gesperrt &amp;wird.</translation>
    </message>
    <message>
        <source>Before the compu&amp;ter sleeps.</source>
        <translation>Bevor der Rechner in den Ruhe&amp;zustand geht.</translation>
    </message>
    <message>
        <source>When the window is &amp;hidden in the tray.</source>
        <translation>Wenn das Fenster im Systemabschnitt &amp;verborgen wird.</translation>
    </message>
    <message>
        <source>Global hotkeys</source>
        <translation>Globale Tastenkürzel</translation>
    </message>
    <message>
        <source>Show/Hide window</source>
        <translation>Fenster zeigen/verbergen</translation>
    </message>
    <message>
        <source>Copy Password</source>
        <translation>Passwort kopieren</translation>
    </message>
    <message>
        <source>Copy User name</source>
        <translation>Benutzernamen kopieren</translation>
    </message>
    <message>
        <source>Display &amp;&amp; Print Font</source>
        <translation>Schrift für Anzeige &amp;&amp; Druck</translation>
    </message>
    <message>
        <source>Click &quot;Set Font&quot; button to change display font. The font also will be used when printing.</source>
        <translation>Klicken Sie auf „Schrift wählen“, um die Schrift der Anzeige zu ändern. Die Schrift wird auch beim Drucken verwendet.</translation>
    </message>
    <message>
        <source>Set &amp;Font</source>
        <translation>Sch&amp;rift wählen</translation>
    </message>
    <message>
        <source>Admin password is the password that will protect the software. If you enabled it, users will be asked for the correct admin password when run the software, or restore the main window of the software.</source>
        <translation>Das Administratorpasswort schützt das Programm. Ist es eingeschaltet, wird beim Starten des Programms und beim Wiederherstellen seines Hauptfensters nach dem richtigen Administratorpasswort gefragt.</translation>
    </message>
    <message>
        <source>Set Admin Password</source>
        <translation>Administratorpasswort festlegen</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Remember f&amp;ind history</source>
        <translation>Suchverlauf &amp;merken</translation>
    </message>
    <message>
        <source>Keeps the texts you search for with Find from one run to the next, in clear in the settings file.
Off: they are kept only until the program ends or locks, and what was kept is removed.</source>
        <translation>Behält die mit „Suchen“ gesuchten Texte von einem Programmlauf zum nächsten, im Klartext in der Einstellungsdatei.
Aus: Sie werden nur behalten, bis das Programm endet oder sperrt, und das Behaltene wird entfernt.</translation>
    </message>
    <message>
        <source>Show passwords by &amp;default.</source>
        <translation>Passwörter s&amp;tandardmäßig zeigen.</translation>
    </message>
    <message>
        <source>Item editors open with the password in clear. The eye button beside it still hides or shows it for that editor only.</source>
        <translation>Eintragsfenster öffnen sich mit lesbarem Passwort. Der Augen-Knopf daneben verbirgt oder zeigt es weiterhin nur für dieses Fenster.</translation>
    </message>
    <message>
        <source>%1 is already used for %2.</source>
        <translation>%1 ist bereits für %2 vergeben.</translation>
    </message>
    <message>
        <source>NOTE: Keep the admin password in a safe place. Without it this program cannot be started or brought back from the tray while protection is on.</source>
        <translation>HINWEIS: Bewahren Sie das Administratorpasswort an einem sicheren Ort auf. Solange der Schutz eingeschaltet ist, lässt sich das Programm ohne es weder starten noch aus dem Systemabschnitt zurückholen.</translation>
    </message>
    <message>
        <source>Alwa&amp;ys show the tray icon</source>
        <translation>Symbol im Systemabschnitt &amp;immer zeigen</translation>
    </message>
</context>
<context>
    <name>CKestrelleDoc</name>
    <message>
        <source>The master password is for protecting the profile itself.

Please always backup the master password in safe place, there is no chance to get the password back if you lost it.</source>
        <translation>Das Master-Passwort schützt das Profil selbst.

Bewahren Sie das Master-Passwort immer an einem sicheren Ort auf. Wenn Sie es verlieren, gibt es keine Möglichkeit, es zurückzubekommen.</translation>
    </message>
    <message>
        <source>The profile could not be saved to &quot;%1&quot;.

%2

The file on disk was left as it was, and the profile still holds your unsaved changes.</source>
        <translation>Das Profil konnte nicht unter „%1“ gespeichert werden.

%2

Die Datei auf dem Datenträger blieb unverändert, und das Profil enthält weiterhin Ihre ungespeicherten Änderungen.</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; could not be opened.

%2</source>
        <translation>Die Datei „%1“ konnte nicht geöffnet werden.

%2</translation>
    </message>
    <message>
        <source>&amp;Undo %1	Ctrl+Z</source>
        <translation>%1 &amp;rückgängig machen	Ctrl+Z</translation>
    </message>
    <message>
        <source>&amp;Redo %1	Ctrl+Y</source>
        <translation>%1 &amp;wiederholen	Ctrl+Y</translation>
    </message>
    <message>
        <source>No master password: anyone who gets this file can read it.

Keep the profile without a master password?</source>
        <translation>Kein Master-Passwort: Jeder, der diese Datei bekommt, kann sie lesen.

Das Profil ohne Master-Passwort lassen?</translation>
    </message>
    <message>
        <source>Create New Profile</source>
        <translation>Neues Profil anlegen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be opened: it is %2, not a profile file.</source>
        <translation>„%1“ kann nicht geöffnet werden: Es ist %2, keine Profildatei.</translation>
    </message>
    <message>
        <source>Please enter the correct master password to open the profile.</source>
        <translation>Bitte geben Sie das richtige Master-Passwort ein, um das Profil zu öffnen.</translation>
    </message>
    <message>
        <source>Open Profile</source>
        <translation>Profil öffnen</translation>
    </message>
    <message>
        <source>The master password is wrong.</source>
        <translation>Das Master-Passwort ist falsch.</translation>
    </message>
    <message>
        <source>The file ends inside an item record (%1 bytes), which could not be read.</source>
        <translation>Die Datei endet mitten in einem Eintragsdatensatz (%1 Bytes), der nicht gelesen werden konnte.</translation>
    </message>
    <message>
        <source>%1 bytes after the item records are no item record and could not be read.</source>
        <translation>%1 Bytes nach den Eintragsdatensätzen sind kein Eintragsdatensatz und konnten nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The file has not been changed. If you save the profile, what could not be read will be left out of the file for good; you will be asked first.</source>
        <translation>Die Datei wurde nicht verändert. Wenn Sie das Profil speichern, fehlt das nicht Lesbare danach endgültig in der Datei; Sie werden vorher gefragt.</translation>
    </message>
    <message>
        <source>The file has not been changed.</source>
        <translation>Die Datei wurde nicht verändert.</translation>
    </message>
    <message>
        <source>Set Master Password</source>
        <translation>Master-Passwort festlegen</translation>
    </message>
    <message>
        <source>Can not change the master password for this profile, the old password you entered is incorrect. </source>
        <translation>Das Master-Passwort dieses Profils kann nicht geändert werden: Das eingegebene alte Passwort ist falsch. </translation>
    </message>
    <message>
        <source>Set Profile Name</source>
        <translation>Profilname festlegen</translation>
    </message>
    <message>
        <source>Nothing was saved to &quot;%1&quot;: it is %2, not a file.

The profile still holds your unsaved changes. Use Save As to save them under another name.</source>
        <translation>Unter „%1“ wurde nichts gespeichert: Es ist %2, keine Datei.

Das Profil enthält weiterhin Ihre ungespeicherten Änderungen. Mit „Speichern unter“ können Sie sie unter einem anderen Namen speichern.</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; is read-only, so it was not replaced.

The file on disk was left as it was, and the profile still holds your unsaved changes. Use Save As to save them under another name.</source>
        <translation>Das Profil „%1“ ist schreibgeschützt und wurde deshalb nicht ersetzt.

Die Datei auf dem Datenträger blieb unverändert, und das Profil enthält weiterhin Ihre ungespeicherten Änderungen. Mit „Speichern unter“ können Sie sie unter einem anderen Namen speichern.</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; was not saved: its folder may not be changed.

The file on disk was left as it was, and the profile still holds your unsaved changes. Use Save As to save them in another folder.</source>
        <translation>Das Profil „%1“ wurde nicht gespeichert: Sein Ordner darf nicht verändert werden.

Die Datei auf dem Datenträger blieb unverändert, und das Profil enthält weiterhin Ihre ungespeicherten Änderungen. Mit „Speichern unter“ können Sie sie in einem anderen Ordner speichern.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not saved: it is being changed by another program (%2). Try again when it is done.</source>
        <translation>„%1“ wurde nicht gespeichert: Ein anderes Programm (%2) verändert die Datei gerade. Versuchen Sie es erneut, wenn es fertig ist.</translation>
    </message>
    <message>
        <source>Save changes to %1?</source>
        <translation>Änderungen an %1 speichern?</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; was changed by another program since it was opened or last saved here.

Merge adds that file&apos;s items that this window lacks (both versions of an item changed on both sides are kept), then saves; nothing is removed.
Overwrite replaces that file with this window&apos;s profile; the other program&apos;s changes are lost.
Save As keeps that file and saves this profile under another name.
Cancel saves nothing.</source>
        <translation>Das Profil „%1“ wurde von einem anderen Programm verändert, seit es hier geöffnet oder zuletzt gespeichert wurde.

„Zusammenführen“ übernimmt die Einträge jener Datei, die diesem Fenster fehlen (von einem auf beiden Seiten geänderten Eintrag bleiben beide Fassungen erhalten), und speichert dann; entfernt wird nichts.
„Überschreiben“ ersetzt jene Datei durch das Profil dieses Fensters; die Änderungen des anderen Programms gehen verloren.
„Speichern unter“ behält jene Datei und speichert dieses Profil unter einem anderen Namen.
„Abbrechen“ speichert nichts.</translation>
    </message>
    <message>
        <source>&amp;Merge</source>
        <translation>&amp;Zusammenführen</translation>
    </message>
    <message>
        <source>&amp;Overwrite</source>
        <translation>&amp;Überschreiben</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter …</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; was moved or deleted by another program since it was opened or last saved here.

Save writes this window&apos;s profile there again.
Save As saves it under another name.
Cancel saves nothing.</source>
        <translation>Das Profil „%1“ wurde von einem anderen Programm verschoben oder gelöscht, seit es hier geöffnet oder zuletzt gespeichert wurde.

„Speichern“ schreibt das Profil dieses Fensters wieder dorthin.
„Speichern unter“ speichert es unter einem anderen Namen.
„Abbrechen“ speichert nichts.</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>1 item</source>
        <translation>1 Eintrag</translation>
    </message>
    <message>
        <source>%1 items</source>
        <translation>%1 Einträge</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>The file of &quot;%1&quot; was changed by another program. Your changes are not saved yet; Save will offer to merge them.</source>
        <translation>Die Datei von „%1“ wurde von einem anderen Programm verändert. Ihre Änderungen sind noch nicht gespeichert; „Speichern“ wird anbieten, sie zusammenzuführen.</translation>
    </message>
    <message>
        <source>The file of &quot;%1&quot; was changed by another program, and this profile&apos;s master password no longer opens it (it may have been changed there).

This window keeps the profile as it was. Save will ask for that file&apos;s master password to merge the two.</source>
        <translation>Die Datei von „%1“ wurde von einem anderen Programm verändert, und das Master-Passwort dieses Profils öffnet sie nicht mehr (es wurde dort vielleicht geändert).

Dieses Fenster behält das Profil, wie es war. „Speichern“ fragt nach dem Master-Passwort jener Datei, um beide zusammenzuführen.</translation>
    </message>
    <message>
        <source>The file of &quot;%1&quot; was changed by another program, but it ends before its last item.

This window keeps the profile as it was.</source>
        <translation>Die Datei von „%1“ wurde von einem anderen Programm verändert, endet aber vor ihrem letzten Eintrag.

Dieses Fenster behält das Profil, wie es war.</translation>
    </message>
    <message>
        <source>The file of &quot;%1&quot; was changed by another program and cannot be read now.

%2

This window keeps the profile as it was.</source>
        <translation>Die Datei von „%1“ wurde von einem anderen Programm verändert und kann jetzt nicht gelesen werden.

%2

Dieses Fenster behält das Profil, wie es war.</translation>
    </message>
    <message>
        <source>%1 was reloaded: another program changed its file.</source>
        <translation>%1 wurde neu geladen: Ein anderes Programm hat seine Datei verändert.</translation>
    </message>
    <message>
        <source>Another program saved this profile&apos;s file under another master password. Enter that password to merge the file&apos;s items into this profile, which keeps its own master password.</source>
        <translation>Ein anderes Programm hat die Datei dieses Profils unter einem anderen Master-Passwort gespeichert. Geben Sie jenes Passwort ein, um die Einträge der Datei in dieses Profil zu übernehmen; es behält sein eigenes Master-Passwort.</translation>
    </message>
    <message>
        <source>Merge Profile</source>
        <translation>Profil zusammenführen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not saved: its file, changed by another program, could not be read to merge it.

%2

The profile still holds your unsaved changes.</source>
        <translation>„%1“ wurde nicht gespeichert: Seine von einem anderen Programm veränderte Datei konnte zum Zusammenführen nicht gelesen werden.

%2

Das Profil enthält weiterhin Ihre ungespeicherten Änderungen.</translation>
    </message>
    <message>
        <source>Merge 1 Item</source>
        <translation>1 Eintrag zusammenführen</translation>
    </message>
    <message>
        <source>Merge %1 Items</source>
        <translation>%1 Einträge zusammenführen</translation>
    </message>
    <message>
        <source>%1 was merged with the version another program saved: %2 added.</source>
        <translation>%1 wurde mit der von einem anderen Programm gespeicherten Fassung zusammengeführt: %2 hinzugefügt.</translation>
    </message>
    <message>
        <source>%1 of them have the description, user name and address of another item here, with other texts. Both are kept; check which one is right:</source>
        <translation>%1 davon haben Beschreibung, Benutzernamen und Adresse eines anderen Eintrags hier, aber andere Texte. Beide bleiben erhalten; prüfen Sie, welcher stimmt:</translation>
    </message>
    <message>
        <source>The file is now saved under this window&apos;s master password.</source>
        <translation>Die Datei ist jetzt unter dem Master-Passwort dieses Fensters gespeichert.</translation>
    </message>
    <message>
        <source>The unsaved changes were made under another master password. Enter it to restore them.</source>
        <translation>Die ungespeicherten Änderungen wurden unter einem anderen Master-Passwort gemacht. Geben Sie es ein, um sie wiederherzustellen.</translation>
    </message>
    <message>
        <source>Kestrelle ended before the changes to &quot;%1&quot; were saved. Restore them?</source>
        <translation>Kestrelle wurde beendet, bevor die Änderungen an „%1“ gespeichert waren. Wiederherstellen?</translation>
    </message>
    <message>
        <source>The unsaved changes could not be read. The profile is shown as it was last saved.</source>
        <translation>Die ungespeicherten Änderungen konnten nicht gelesen werden. Das Profil wird so gezeigt, wie es zuletzt gespeichert wurde.</translation>
    </message>
    <message numerus="yes">
        <source>%n item record(s) of this profile are damaged and could not be read, so they are not shown.</source>
        <translation>
            <numerusform>%n Eintragsdatensatz dieses Profils ist beschädigt und konnte nicht gelesen werden; er wird daher nicht angezeigt.</numerusform>
            <numerusform>%n Eintragsdatensätze dieses Profils sind beschädigt und konnten nicht gelesen werden; sie werden daher nicht angezeigt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n item record(s) follow the %1 that the profile&apos;s header declares. They were read and are shown, and saving keeps them.</source>
        <translation>
            <numerusform>Auf die %1 im Kopf des Profils angegebenen Eintragsdatensätze folgt %n weiterer. Er wurde gelesen, wird angezeigt und beim Speichern behalten.</numerusform>
            <numerusform>Auf die %1 im Kopf des Profils angegebenen Eintragsdatensätze folgen %n weitere. Sie wurden gelesen, werden angezeigt und beim Speichern behalten.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saving this profile leaves out what could not be read when it was opened: %n damaged item record(s) and %1 unreadable bytes. They will be gone from the file for good.

Save anyway?</source>
        <translation>
            <numerusform>Beim Speichern dieses Profils fehlt, was beim Öffnen nicht gelesen werden konnte: %n beschädigter Eintragsdatensatz und %1 unlesbare Bytes. Sie sind danach endgültig aus der Datei verschwunden.

Trotzdem speichern?</numerusform>
            <numerusform>Beim Speichern dieses Profils fehlt, was beim Öffnen nicht gelesen werden konnte: %n beschädigte Eintragsdatensätze und %1 unlesbare Bytes. Sie sind danach endgültig aus der Datei verschwunden.

Trotzdem speichern?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CKestrelleExportP</name>
    <message>
        <source>Export All Items.</source>
        <translation>Alle Einträge exportieren.</translation>
    </message>
    <message>
        <source>Export Selected Items.</source>
        <translation>Ausgewählte Einträge exportieren.</translation>
    </message>
    <message>
        <source>Export Range</source>
        <translation>Umfang des Exports</translation>
    </message>
    <message>
        <source>Normal text document.</source>
        <translation>Einfaches Textdokument.</translation>
    </message>
    <message>
        <source>Text document that can be imported by MS Excel.</source>
        <translation>Textdokument, das MS Excel importieren kann.</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Export Profile</source>
        <translation>Profil exportieren</translation>
    </message>
    <message>
        <source>CSV (spreadsheet programs)</source>
        <translation>CSV (Tabellenkalkulation)</translation>
    </message>
</context>
<context>
    <name>CKestrelleFindP</name>
    <message>
        <source>Search for:</source>
        <translation>Suchen nach:</translation>
    </message>
    <message>
        <source>In &amp;Description.</source>
        <translation>In der &amp;Beschreibung.</translation>
    </message>
    <message>
        <source>In &amp;Program path or URL.</source>
        <translation>Im &amp;Programmpfad oder in der URL.</translation>
    </message>
    <message>
        <source>In User name.</source>
        <translation>Im Benutzernamen.</translation>
    </message>
    <message>
        <source>In Additional Information.</source>
        <translation>In den weiteren Angaben.</translation>
    </message>
    <message>
        <source>&amp;Case sensitive.</source>
        <translation>&amp;Groß-/Kleinschreibung beachten.</translation>
    </message>
    <message>
        <source>Find Item</source>
        <translation>Eintrag suchen</translation>
    </message>
</context>
<context>
    <name>CKestrelleGenPassP</name>
    <message>
        <source>Include n&amp;umerals.</source>
        <translation>Zi&amp;ffern verwenden.</translation>
    </message>
    <message>
        <source>Include &amp;letters.</source>
        <translation>&amp;Buchstaben verwenden.</translation>
    </message>
    <message>
        <source>Include &amp;other characters</source>
        <translation>An&amp;dere Zeichen verwenden</translation>
    </message>
    <message>
        <source>Match Case</source>
        <translation>Groß-/Kleinschreibung</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t care.</source>
        <translation>Eg&amp;al.</translation>
    </message>
    <message>
        <source>U&amp;ppercase.</source>
        <translation>&amp;Großbuchstaben.</translation>
    </message>
    <message>
        <source>Lo&amp;wercase.</source>
        <translation>&amp;Kleinbuchstaben.</translation>
    </message>
    <message>
        <source>Result:</source>
        <translation>Ergebnis:</translation>
    </message>
    <message>
        <source>&amp;Create</source>
        <translation>&amp;Erzeugen</translation>
    </message>
    <message>
        <source>Result: (Length=%1)</source>
        <translation>Ergebnis: (Länge=%1)</translation>
    </message>
    <message>
        <source>Generate A Password</source>
        <translation>Passwort erzeugen</translation>
    </message>
    <message>
        <source>Choose at least one kind of character.</source>
        <translation>Wählen Sie mindestens eine Art von Zeichen.</translation>
    </message>
    <message>
        <source>The minimum length must be at least 1.</source>
        <translation>Die Mindestlänge muss mindestens 1 sein.</translation>
    </message>
    <message>
        <source>The maximum length cannot be above %1.</source>
        <translation>Die Höchstlänge darf nicht über %1 liegen.</translation>
    </message>
    <message>
        <source>The minimum length is above the maximum length.</source>
        <translation>Die Mindestlänge liegt über der Höchstlänge.</translation>
    </message>
    <message>
        <source>Choose the case of the letters.</source>
        <translation>Wählen Sie die Groß-/Kleinschreibung der Buchstaben.</translation>
    </message>
    <message>
        <source>The system gave no secure random numbers, so no password was made.</source>
        <translation>Das System lieferte keine sicheren Zufallszahlen; daher wurde kein Passwort erzeugt.</translation>
    </message>
    <message>
        <source>These options give no password.</source>
        <translation>Mit diesen Optionen entsteht kein Passwort.</translation>
    </message>
    <message>
        <source>Minimum length(&lt;%1):</source>
        <translation>Mindestlänge (&lt;%1):</translation>
    </message>
    <message>
        <source>Maximum Length(&lt;%1):</source>
        <translation>Höchstlänge (&lt;%1):</translation>
    </message>
</context>
<context>
    <name>CKestrelleMP</name>
    <message>
        <source>File Type</source>
        <translation>Dateityp</translation>
    </message>
    <message>
        <source>Register file type: profiles will then be able to be opened by double-clicking in the file manager.</source>
        <translation>Dateityp registrieren: Profile lassen sich dann im Dateimanager per Doppelklick öffnen.</translation>
    </message>
    <message>
        <source>&amp;Register</source>
        <translation>&amp;Registrieren</translation>
    </message>
    <message>
        <source>&amp;Unregister</source>
        <translation>Registrierung &amp;aufheben</translation>
    </message>
    <message>
        <source>Maintenance</source>
        <translation>Wartung</translation>
    </message>
</context>
<context>
    <name>CKestrellePWDP</name>
    <message>
        <source>Profile name:</source>
        <translation>Profilname:</translation>
    </message>
    <message>
        <source>Please enter the correct master password to open the profile.</source>
        <translation>Bitte geben Sie das richtige Master-Passwort ein, um das Profil zu öffnen.</translation>
    </message>
    <message>
        <source>Enter password:</source>
        <translation>Passwort eingeben:</translation>
    </message>
    <message>
        <source>Need Password</source>
        <translation>Passwort nötig</translation>
    </message>
</context>
<context>
    <name>CKestrelleSetNameP</name>
    <message>
        <source>A profile is a file that contain the password items you created. You can create as many profiles as you want.

You can also set a master password to the profile to protect it.</source>
        <translation>Ein Profil ist eine Datei mit den Passworteinträgen, die Sie angelegt haben. Sie können beliebig viele Profile anlegen.

Sie können das Profil außerdem mit einem Master-Passwort schützen.</translation>
    </message>
    <message>
        <source>Specify profile name:</source>
        <translation>Profilname angeben:</translation>
    </message>
    <message>
        <source>Profile Name</source>
        <translation>Profilname</translation>
    </message>
</context>
<context>
    <name>CKestrelleSetPWDP</name>
    <message>
        <source>The master password is for protecting the profile itself.</source>
        <translation>Das Master-Passwort schützt das Profil selbst.</translation>
    </message>
    <message>
        <source>NOTE: Please always backup the master password in safe place, there is no chance to get the password back if you lost it.</source>
        <translation>HINWEIS: Bewahren Sie das Master-Passwort immer an einem sicheren Ort auf. Wenn Sie es verlieren, gibt es keine Möglichkeit, es zurückzubekommen.</translation>
    </message>
    <message>
        <source>Enter old password:</source>
        <translation>Altes Passwort eingeben:</translation>
    </message>
    <message>
        <source>Enter new password:</source>
        <translation>Neues Passwort eingeben:</translation>
    </message>
    <message>
        <source>Re-enter:</source>
        <translation>Wiederholen:</translation>
    </message>
    <message>
        <source>The new passwords you entered do not match, please try again.</source>
        <translation>Die eingegebenen neuen Passwörter stimmen nicht überein. Bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The master password is weak (%1 bits). Use it anyway?</source>
        <translation>Das Master-Passwort ist schwach (%1 Bit). Trotzdem verwenden?</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
</context>
<context>
    <name>CKestrelleView</name>
    <message>
        <source>Add Item</source>
        <translation>Eintrag hinzufügen</translation>
    </message>
    <message>
        <source>Edit Item</source>
        <translation>Eintrag bearbeiten</translation>
    </message>
    <message>
        <source>Delete the item %1?</source>
        <translation>Den Eintrag %1 löschen?</translation>
    </message>
    <message>
        <source>%1 and %2 more</source>
        <translation>%1 und %2 weitere</translation>
    </message>
    <message>
        <source>Delete the %1 items %2?</source>
        <translation>Die %1 Einträge %2 löschen?</translation>
    </message>
    <message>
        <source>Delete Item</source>
        <translation>Eintrag löschen</translation>
    </message>
    <message>
        <source>Delete %1 Items</source>
        <translation>%1 Einträge löschen</translation>
    </message>
    <message>
        <source>Cut Item</source>
        <translation>Eintrag ausschneiden</translation>
    </message>
    <message>
        <source>Cut %1 Items</source>
        <translation>%1 Einträge ausschneiden</translation>
    </message>
    <message>
        <source>Paste Item</source>
        <translation>Eintrag einfügen</translation>
    </message>
    <message>
        <source>Paste %1 Items</source>
        <translation>%1 Einträge einfügen</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>Einträge</translation>
    </message>
    <message>
        <source>The undo history was cleared by the lock.</source>
        <translation>Die Sperre hat den Verlauf zum Rückgängigmachen geleert.</translation>
    </message>
    <message>
        <source>%1 of %2 Items</source>
        <translation>%1 von %2 Einträgen</translation>
    </message>
    <message>
        <source>%d Items</source>
        <translation>%d Einträge</translation>
    </message>
    <message>
        <source>Program path or URL</source>
        <translation>Programmpfad oder URL</translation>
    </message>
    <message>
        <source>Items of %1</source>
        <translation>Einträge von %1</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>CAP</source>
        <translation>UF</translation>
    </message>
    <message>
        <source>NUM</source>
        <translation>NUM</translation>
    </message>
    <message>
        <source>SCRL</source>
        <translation>RF</translation>
    </message>
    <message>
        <source>Clipboard clears in %1 s</source>
        <translation>Zwischenablage wird in %1 s geleert</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Kestrelle, password manager. Copyright (C) Velmora</source>
        <translation>Kestrelle, Passwortverwaltung. Copyright (C) Velmora</translation>
    </message>
</context>
<context>
    <name>CTipOfDayDlg</name>
    <message>
        <source>Did you know...</source>
        <translation>Wussten Sie schon …</translation>
    </message>
    <message>
        <source>Tips file does not exist in the prescribed directory.</source>
        <translation>Die Tippdatei ist im vorgesehenen Ordner nicht vorhanden.</translation>
    </message>
    <message>
        <source>Trouble reading the tips file.</source>
        <translation>Die Tippdatei lässt sich nicht richtig lesen.</translation>
    </message>
    <message>
        <source>Tip of the Day</source>
        <translation>Tipp des Tages</translation>
    </message>
    <message>
        <source>&amp;Show Tips on Startup.</source>
        <translation>Tipps beim Start &amp;zeigen.</translation>
    </message>
    <message>
        <source>&amp;Next Tip</source>
        <translation>&amp;Nächster Tipp</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>The tips file holds no tips.</source>
        <translation>Die Tippdatei enthält keine Tipps.</translation>
    </message>
</context>
<context>
    <name>CUserSettings</name>
    <message>
        <source>The settings file %1 cannot be used: nothing was read from it or written to it.</source>
        <translation>Die Einstellungsdatei %1 ist nicht verwendbar: Aus ihr wurde nichts gelesen und in sie nichts geschrieben.</translation>
    </message>
    <message>
        <source>The settings could not be written to %1: the disk may be full, or the file or its folder may not be changed. The file keeps what it held before.</source>
        <translation>Die Einstellungen konnten nicht in %1 geschrieben werden: Der Datenträger ist vielleicht voll, oder die Datei oder ihr Ordner darf nicht geändert werden. Die Datei behält ihren bisherigen Inhalt.</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read.</source>
        <translation>Die Einstellungsdatei %1 konnte nicht gelesen werden.</translation>
    </message>
</context>
<context>
    <name>Commands</name>
    <message>
        <source>&amp;New...	Ctrl+N</source>
        <translation>&amp;Neu …	Ctrl+N</translation>
    </message>
    <message>
        <source>Create a new profile</source>
        <translation>Ein neues Profil anlegen</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>&amp;Open...	Ctrl+O</source>
        <translation>Ö&amp;ffnen …	Ctrl+O</translation>
    </message>
    <message>
        <source>Open an existing profile</source>
        <translation>Ein vorhandenes Profil öffnen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Recent File</source>
        <translation>Zuletzt geöffnete Datei</translation>
    </message>
    <message>
        <source>Open this profile</source>
        <translation>Dieses Profil öffnen</translation>
    </message>
    <message>
        <source>P&amp;rint Setup...</source>
        <translation>Druckerein&amp;richtung …</translation>
    </message>
    <message>
        <source>Change the printer and printing options</source>
        <translation>Drucker und Druckoptionen ändern</translation>
    </message>
    <message>
        <source>Print Setup</source>
        <translation>Druckereinrichtung</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>&amp;Help	F1</source>
        <translation>&amp;Hilfe	F1</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Ti&amp;p of the Day...</source>
        <translation>&amp;Tipp des Tages …</translation>
    </message>
    <message>
        <source>Displays a Tip of the Day</source>
        <translation>Zeigt einen Tipp des Tages</translation>
    </message>
    <message>
        <source>Tip of the Day</source>
        <translation>Tipp des Tages</translation>
    </message>
    <message>
        <source>&amp;Web Site</source>
        <translation>&amp;Website</translation>
    </message>
    <message>
        <source>Web Site</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>Ü&amp;ber …</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;New Window</source>
        <translation>&amp;Neues Fenster</translation>
    </message>
    <message>
        <source>Open another window for the active document</source>
        <translation>Ein weiteres Fenster für das aktive Dokument öffnen</translation>
    </message>
    <message>
        <source>New Window</source>
        <translation>Neues Fenster</translation>
    </message>
    <message>
        <source>&amp;Cascade</source>
        <translation>&amp;Überlappend</translation>
    </message>
    <message>
        <source>Arrange windows so they overlap</source>
        <translation>Fenster überlappend anordnen</translation>
    </message>
    <message>
        <source>Cascade Windows</source>
        <translation>Fenster überlappend</translation>
    </message>
    <message>
        <source>&amp;Tile</source>
        <translation>Neben&amp;einander</translation>
    </message>
    <message>
        <source>Arrange windows as non-overlapping tiles</source>
        <translation>Fenster ohne Überlappung nebeneinander anordnen</translation>
    </message>
    <message>
        <source>Tile Windows</source>
        <translation>Fenster nebeneinander</translation>
    </message>
    <message>
        <source>&amp;Arrange Icons</source>
        <translation>&amp;Symbole anordnen</translation>
    </message>
    <message>
        <source>Arrange icons at the bottom of the window</source>
        <translation>Symbole am unteren Fensterrand anordnen</translation>
    </message>
    <message>
        <source>Arrange Icons</source>
        <translation>Symbole anordnen</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>&amp;Werkzeugleiste</translation>
    </message>
    <message>
        <source>Show or hide the toolbar</source>
        <translation>Werkzeugleiste zeigen oder verbergen</translation>
    </message>
    <message>
        <source>Toggle ToolBar</source>
        <translation>Werkzeugleiste ein/aus</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>Status&amp;leiste</translation>
    </message>
    <message>
        <source>Show or hide the status bar</source>
        <translation>Statusleiste zeigen oder verbergen</translation>
    </message>
    <message>
        <source>Toggle StatusBar</source>
        <translation>Statusleiste ein/aus</translation>
    </message>
    <message>
        <source>&amp;Search	Ctrl+E</source>
        <translation>Su&amp;chen	Ctrl+E</translation>
    </message>
    <message>
        <source>Show only the items that contain the words typed in the search field</source>
        <translation>Nur die Einträge zeigen, die die im Suchfeld eingegebenen Wörter enthalten</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>&amp;Restore Main Window</source>
        <translation>Hauptfenster &amp;wiederherstellen</translation>
    </message>
    <message>
        <source>Restore Main Window</source>
        <translation>Hauptfenster wiederherstellen</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Lock All Profiles	Ctrl+L</source>
        <translation>Alle Profile s&amp;perren	Ctrl+L</translation>
    </message>
    <message>
        <source>Lock every open profile until its master password is entered again</source>
        <translation>Jedes offene Profil sperren, bis sein Master-Passwort wieder eingegeben wird</translation>
    </message>
    <message>
        <source>Lock All Profiles</source>
        <translation>Alle Profile sperren</translation>
    </message>
    <message>
        <source>Switch to the next window pane</source>
        <translation>Zum nächsten Fensterbereich wechseln</translation>
    </message>
    <message>
        <source>Next Pane</source>
        <translation>Nächster Bereich</translation>
    </message>
    <message>
        <source>Switch back to the previous window pane</source>
        <translation>Zum vorigen Fensterbereich zurückwechseln</translation>
    </message>
    <message>
        <source>Previous Pane</source>
        <translation>Voriger Bereich</translation>
    </message>
    <message>
        <source>S&amp;ort</source>
        <translation>S&amp;ortieren</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>&amp;Fenster</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>Close the active profile</source>
        <translation>Das aktive Profil schließen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>&amp;Save	Ctrl+S</source>
        <translation>&amp;Speichern	Ctrl+S</translation>
    </message>
    <message>
        <source>Save the active profile</source>
        <translation>Das aktive Profil speichern</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter …</translation>
    </message>
    <message>
        <source>Save the active profile with a new name</source>
        <translation>Das aktive Profil unter einem neuen Namen speichern</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Pass&amp;word...</source>
        <translation>Pass&amp;wort …</translation>
    </message>
    <message>
        <source>Set Master Password</source>
        <translation>Master-Passwort festlegen</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Prof&amp;ile Name...</source>
        <translation>Prof&amp;ilname …</translation>
    </message>
    <message>
        <source>Set profile name</source>
        <translation>Profilname festlegen</translation>
    </message>
    <message>
        <source>Profile Name</source>
        <translation>Profilname</translation>
    </message>
    <message>
        <source>&amp;Undo	Ctrl+Z</source>
        <translation>&amp;Rückgängig	Ctrl+Z</translation>
    </message>
    <message>
        <source>Undo the last action</source>
        <translation>Die letzte Aktion rückgängig machen</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo	Ctrl+Y</source>
        <translation>&amp;Wiederholen	Ctrl+Y</translation>
    </message>
    <message>
        <source>Redo the previously undone action</source>
        <translation>Die zuletzt rückgängig gemachte Aktion wiederholen</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Cu&amp;t	Ctrl+X</source>
        <translation>&amp;Ausschneiden	Ctrl+X</translation>
    </message>
    <message>
        <source>Cut the selected items and put them on the Clipboard</source>
        <translation>Die ausgewählten Einträge ausschneiden und in die Zwischenablage legen</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy	Ctrl+C</source>
        <translation>&amp;Kopieren	Ctrl+C</translation>
    </message>
    <message>
        <source>Copy selected items and put them on the Clipboard</source>
        <translation>Die ausgewählten Einträge kopieren und in die Zwischenablage legen</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>&amp;Password to Clipboard	Ctrl+P</source>
        <translation>&amp;Passwort in die Zwischenablage	Ctrl+P</translation>
    </message>
    <message>
        <source>Copy the password in the selected item to clipboard</source>
        <translation>Das Passwort des ausgewählten Eintrags in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Password to clipboard</source>
        <translation>Passwort in die Zwischenablage</translation>
    </message>
    <message>
        <source>User name to Clipboard	Ctrl+I</source>
        <translation>Benutzername in die &amp;Zwischenablage	Ctrl+I</translation>
    </message>
    <message>
        <source>Copy the User name in the selected item to clipboard</source>
        <translation>Den Benutzernamen des ausgewählten Eintrags in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>User name to Clipboard</source>
        <translation>Benutzername in die Zwischenablage</translation>
    </message>
    <message>
        <source>&amp;Paste	Ctrl+V</source>
        <translation>&amp;Einfügen	Ctrl+V</translation>
    </message>
    <message>
        <source>Insert Clipboard contents</source>
        <translation>Den Inhalt der Zwischenablage einfügen</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>&amp;Delete	Del</source>
        <translation>&amp;Löschen	Del</translation>
    </message>
    <message>
        <source>Delete the selected item</source>
        <translation>Den ausgewählten Eintrag löschen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Select A&amp;ll	Ctrl+A</source>
        <translation>Alles a&amp;uswählen	Ctrl+A</translation>
    </message>
    <message>
        <source>Select the all items in the profile</source>
        <translation>Alle Einträge des Profils auswählen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>&amp;Add...	Insert</source>
        <translation>&amp;Hinzufügen …	Insert</translation>
    </message>
    <message>
        <source>Add a new password item</source>
        <translation>Einen neuen Passworteintrag hinzufügen</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Modify...	Enter</source>
        <translation>&amp;Bearbeiten …	Enter</translation>
    </message>
    <message>
        <source>Edit the selected item</source>
        <translation>Den ausgewählten Eintrag bearbeiten</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Find...	Ctrl+F</source>
        <translation>&amp;Suchen …	Ctrl+F</translation>
    </message>
    <message>
        <source>Find items</source>
        <translation>Einträge suchen</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Find &amp;Next	F3</source>
        <translation>Wei&amp;tersuchen	F3</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Weitersuchen</translation>
    </message>
    <message>
        <source>&amp;Go To	Ctrl+G</source>
        <translation>Au&amp;frufen	Ctrl+G</translation>
    </message>
    <message>
        <source>Run the program or go to the URL</source>
        <translation>Das Programm starten oder die URL aufrufen</translation>
    </message>
    <message>
        <source>Go To</source>
        <translation>Aufrufen</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>&amp;Exportieren …</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken …</translation>
    </message>
    <message>
        <source>Print selected items or whole profile</source>
        <translation>Die ausgewählten Einträge oder das ganze Profil drucken</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Print the profile using the current options</source>
        <translation>Das Profil mit den aktuellen Optionen drucken</translation>
    </message>
    <message>
        <source>Quick Print</source>
        <translation>Schnelldruck</translation>
    </message>
    <message>
        <source>Print Pre&amp;view...</source>
        <translation>Druck&amp;vorschau …</translation>
    </message>
    <message>
        <source>Display full pages</source>
        <translation>Ganze Seiten anzeigen</translation>
    </message>
    <message>
        <source>Print Preview</source>
        <translation>Druckvorschau</translation>
    </message>
    <message>
        <source>&amp;None</source>
        <translation>&amp;Keine</translation>
    </message>
    <message>
        <source>&amp;A-Z Sort Order</source>
        <translation>&amp;A–Z</translation>
    </message>
    <message>
        <source>&amp;Z-A Sort Order</source>
        <translation>&amp;Z–A</translation>
    </message>
    <message>
        <source>&amp;Font...</source>
        <translation>&amp;Schrift …</translation>
    </message>
    <message>
        <source>Change font</source>
        <translation>Schrift ändern</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Schrift</translation>
    </message>
    <message>
        <source>Password &amp;Report...</source>
        <translation>Passwort&amp;bericht …</translation>
    </message>
    <message>
        <source>List the items with an empty, weak or reused password</source>
        <translation>Die Einträge mit leerem, schwachem oder mehrfach verwendetem Passwort auflisten</translation>
    </message>
    <message>
        <source>Password Report</source>
        <translation>Passwortbericht</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>I&amp;mport...</source>
        <translation>I&amp;mportieren …</translation>
    </message>
    <message>
        <source>Add the items of another program&apos;s export file</source>
        <translation>Die Einträge aus der Exportdatei eines anderen Programms hinzufügen</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>Items</source>
        <translation>Einträge</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be opened: %2.</source>
        <translation>„%1“ konnte nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>the desktop&apos;s opener did not understand it</source>
        <translation>Der Öffner der Arbeitsumgebung hat es nicht verstanden</translation>
    </message>
    <message>
        <source>the file does not exist</source>
        <translation>Die Datei gibt es nicht</translation>
    </message>
    <message>
        <source>no program on this desktop is set to open it</source>
        <translation>Kein Programm dieser Arbeitsumgebung ist zum Öffnen eingestellt</translation>
    </message>
    <message>
        <source>the program that opens it failed</source>
        <translation>Das Programm, das es öffnet, ist gescheitert</translation>
    </message>
    <message>
        <source>the desktop&apos;s opener failed</source>
        <translation>Der Öffner der Arbeitsumgebung ist gescheitert</translation>
    </message>
    <message>
        <source>%1 (%2 ended with status %3)</source>
        <translation>%1 (%2 endete mit Status %3)</translation>
    </message>
    <message>
        <source>the program could not be started (%1)</source>
        <translation>Das Programm konnte nicht gestartet werden (%1)</translation>
    </message>
    <message>
        <source>%1, which opens addresses and files on this desktop, is not installed</source>
        <translation>%1, das in dieser Arbeitsumgebung Adressen und Dateien öffnet, ist nicht installiert</translation>
    </message>
    <message>
        <source>%1 could not be started (%2)</source>
        <translation>%1 konnte nicht gestartet werden (%2)</translation>
    </message>
    <message>
        <source>%1 stopped unexpectedly</source>
        <translation>%1 wurde unerwartet beendet</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be opened: it is neither an existing file or folder nor a web address (such as https://example.com/).</source>
        <translation>„%1“ kann nicht geöffnet werden: Es ist weder eine vorhandene Datei, noch ein Ordner, noch eine Webadresse (wie https://example.com/).</translation>
    </message>
    <message>
        <source>There is no program path or URL to open.</source>
        <translation>Es gibt keinen Programmpfad und keine URL zum Öffnen.</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>The items could not be exported to %1.

%2</source>
        <translation>Die Einträge konnten nicht nach %1 exportiert werden.

%2</translation>
    </message>
    <message>
        <source>Export Profile</source>
        <translation>Profil exportieren</translation>
    </message>
    <message>
        <source>Text Document (*.txt)</source>
        <translation>Textdokument (*.txt)</translation>
    </message>
    <message>
        <source>It is %1, not a file.</source>
        <translation>Es ist %1, keine Datei.</translation>
    </message>
    <message>
        <source>The file is read-only; it was left as it was.</source>
        <translation>Die Datei ist schreibgeschützt; sie blieb unverändert.</translation>
    </message>
    <message>
        <source>Its folder may not be changed.</source>
        <translation>Ihr Ordner darf nicht verändert werden.</translation>
    </message>
    <message>
        <source>The file is a Kestrelle profile; an export never replaces one.</source>
        <translation>Die Datei ist ein Kestrelle-Profil; ein Export ersetzt niemals ein Profil.</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
</context>
<context>
    <name>Find</name>
    <message>
        <source>Find Item</source>
        <translation>Eintrag suchen</translation>
    </message>
    <message>
        <source>Find: &quot;%1&quot; was not found.</source>
        <translation>Suchen: „%1“ wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Find Next went on from the top</source>
        <translation>Weitersuchen hat oben neu begonnen</translation>
    </message>
</context>
<context>
    <name>Import</name>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>JSON files (*.json)</source>
        <translation>JSON-Dateien (*.json)</translation>
    </message>
    <message>
        <source>KeePass XML files (*.xml)</source>
        <translation>KeePass-XML-Dateien (*.xml)</translation>
    </message>
    <message>
        <source>%1: there is not enough memory to read it; nothing was imported.</source>
        <translation>%1: Zum Lesen reicht der Speicher nicht; nichts wurde importiert.</translation>
    </message>
    <message>
        <source>Import Item</source>
        <translation>Eintrag importieren</translation>
    </message>
    <message>
        <source>Import %1 Items</source>
        <translation>%1 Einträge importieren</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>1 item added</source>
        <translation>1 Eintrag hinzugefügt</translation>
    </message>
    <message>
        <source>%1 items added</source>
        <translation>%1 Einträge hinzugefügt</translation>
    </message>
    <message>
        <source>, 1 duplicate skipped (same description, user name and URL)</source>
        <translation>, 1 Duplikat übersprungen (Beschreibung, Benutzername und URL gleich)</translation>
    </message>
    <message>
        <source>, %1 duplicates skipped (same description, user name and URL)</source>
        <translation>, %1 Duplikate übersprungen (Beschreibung, Benutzername und URL gleich)</translation>
    </message>
    <message>
        <source>1 cell with no text of its own kept in the notes as lines</source>
        <translation>1 Zelle ohne eigenes Textfeld als Zeile in den weiteren Angaben behalten</translation>
    </message>
    <message>
        <source>%1 cells with no text of their own kept in the notes as lines</source>
        <translation>%1 Zellen ohne eigenes Textfeld als Zeilen in den weiteren Angaben behalten</translation>
    </message>
    <message>
        <source>1 cell of times, icons, ids or default values left out</source>
        <translation>1 Zelle mit Zeiten, Symbolen, Kennungen oder Vorgabewerten ausgelassen</translation>
    </message>
    <message>
        <source>%1 cells of times, icons, ids or default values left out</source>
        <translation>%1 Zellen mit Zeiten, Symbolen, Kennungen oder Vorgabewerten ausgelassen</translation>
    </message>
    <message>
        <source>1 old version of entries skipped</source>
        <translation>1 alte Fassung von Einträgen übersprungen</translation>
    </message>
    <message>
        <source>%1 old versions of entries skipped</source>
        <translation>%1 alte Fassungen von Einträgen übersprungen</translation>
    </message>
    <message>
        <source>1 entry in the recycle bin skipped</source>
        <translation>1 Eintrag im Papierkorb übersprungen</translation>
    </message>
    <message>
        <source>%1 entries in the recycle bin skipped</source>
        <translation>%1 Einträge im Papierkorb übersprungen</translation>
    </message>
    <message>
        <source>1 attachment not imported</source>
        <translation>1 Anhang nicht importiert</translation>
    </message>
    <message>
        <source>%1 attachments not imported</source>
        <translation>%1 Anhänge nicht importiert</translation>
    </message>
</context>
<context>
    <name>ItemRange</name>
    <message>
        <source>Items shown by the search (%1 of %2)</source>
        <translation>Von der Suche gezeigte Einträge (%1 von %2)</translation>
    </message>
</context>
<context>
    <name>Kestrelle</name>
    <message>
        <source>Kestrelle</source>
        <translation>Kestrelle</translation>
    </message>
</context>
<context>
    <name>Paste</name>
    <message>
        <source>The items on the clipboard could not all be pasted.</source>
        <translation>Die Einträge in der Zwischenablage konnten nicht alle eingefügt werden.</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>The hotkey %1 is held by another program and will not work. Choose another one in Preferences.</source>
        <translation>Das Tastenkürzel %1 ist von einem anderen Programm belegt und wird nicht funktionieren. Wählen Sie in den Einstellungen ein anderes.</translation>
    </message>
    <message>
        <source>The hotkeys %1 are held by other programs and will not work. Choose other ones in Preferences.</source>
        <translation>Die Tastenkürzel %1 sind von anderen Programmen belegt und werden nicht funktionieren. Wählen Sie in den Einstellungen andere.</translation>
    </message>
    <message>
        <source>Show/Hide window</source>
        <translation>Fenster zeigen/verbergen</translation>
    </message>
    <message>
        <source>Copy Password</source>
        <translation>Passwort kopieren</translation>
    </message>
    <message>
        <source>Copy User name</source>
        <translation>Benutzernamen kopieren</translation>
    </message>
    <message>
        <source>Kestrelle Settings</source>
        <translation>Kestrelle-Einstellungen</translation>
    </message>
    <message>
        <source>The hotkeys are key grabs on the X display.</source>
        <translation>Die Tastenkürzel sind Tastengriffe auf dem X-Display.</translation>
    </message>
    <message>
        <source>No X display and no global shortcuts portal: the hotkeys cannot work here.</source>
        <translation>Kein X-Display und kein Portal für globale Tastenkürzel: Die Tastenkürzel können hier nicht funktionieren.</translation>
    </message>
    <message>
        <source>Asking the desktop for its global shortcuts portal...</source>
        <translation>Die Arbeitsumgebung wird nach ihrem Portal für globale Tastenkürzel gefragt …</translation>
    </message>
    <message>
        <source>The desktop declined to bind the hotkeys.</source>
        <translation>Die Arbeitsumgebung hat abgelehnt, die Tastenkürzel zu belegen.</translation>
    </message>
    <message>
        <source>Waiting for the desktop to bind the hotkeys...</source>
        <translation>Warten, bis die Arbeitsumgebung die Tastenkürzel belegt …</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keines</translation>
    </message>
    <message>
        <source>The desktop bound none of the hotkeys.</source>
        <translation>Die Arbeitsumgebung hat keines der Tastenkürzel belegt.</translation>
    </message>
    <message>
        <source>Bound by the desktop: %1.</source>
        <translation>Von der Arbeitsumgebung belegt: %1.</translation>
    </message>
    <message>
        <source>The hotkey %1 is set for both %2 and %3, so %3 will not work. Choose another one in Preferences.</source>
        <translation>Das Tastenkürzel %1 ist sowohl für „%2“ als auch für „%3“ festgelegt, daher wird „%3“ nicht funktionieren. Wählen Sie in den Einstellungen ein anderes.</translation>
    </message>
    <message>
        <source>Bind these commands to keys in the desktop&apos;s keyboard settings instead: %1.</source>
        <translation>Legen Sie für diese Befehle stattdessen in den Tastatureinstellungen der Arbeitsumgebung Tasten fest: %1.</translation>
    </message>
    <message>
        <source>This Wayland desktop offers no global shortcuts portal: the hotkeys cannot work here.</source>
        <translation>Diese Wayland-Arbeitsumgebung bietet kein Portal für globale Tastenkürzel: Die Tastenkürzel können hier nicht funktionieren.</translation>
    </message>
</context>
<context>
    <name>Printing</name>
    <message>
        <source>The items could not be printed: the printer could not be opened.</source>
        <translation>Die Einträge konnten nicht gedruckt werden: Der Drucker ließ sich nicht öffnen.</translation>
    </message>
    <message>
        <source>Kestrelle [%1]: Items %2-%3/%4, Page %5/%6.</source>
        <translation>Kestrelle [%1]: Einträge %2–%3/%4, Seite %5/%6.</translation>
    </message>
    <message>
        <source>Date: %1.</source>
        <translation>Datum: %1.</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Beschreibung:</translation>
    </message>
    <message>
        <source>User Name:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Program/URL:</source>
        <translation>Programm/URL:</translation>
    </message>
    <message>
        <source>Additional Info:</source>
        <translation>Weitere Angaben:</translation>
    </message>
    <message>
        <source>Nothing was printed: the printout has no page among the pages chosen.</source>
        <translation>Nichts wurde gedruckt: Unter den gewählten Seiten ist keine Seite des Ausdrucks.</translation>
    </message>
    <message>
        <source>&amp;All items.</source>
        <translation>&amp;Alle Einträge.</translation>
    </message>
    <message>
        <source>&amp;Selected items.</source>
        <translation>Aus&amp;gewählte Einträge.</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Paste</source>
        <translation>Einf&amp;ügen</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>The file is not a profile, or it was changed while being opened.</source>
        <translation>Die Datei ist kein Profil, oder sie wurde während des Öffnens verändert.</translation>
    </message>
    <message>
        <source>An item of the profile could not be encrypted.</source>
        <translation>Ein Eintrag des Profils konnte nicht verschlüsselt werden.</translation>
    </message>
    <message>
        <source>another program</source>
        <translation>ein anderes Programm</translation>
    </message>
    <message>
        <source>This profile is locked. Enter its master password to unlock and save it.</source>
        <translation>Dieses Profil ist gesperrt. Geben Sie sein Master-Passwort ein, um es zu entsperren und zu speichern.</translation>
    </message>
    <message>
        <source>Unlock Profile</source>
        <translation>Profil entsperren</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>ein Ordner</translation>
    </message>
    <message>
        <source>a named pipe</source>
        <translation>eine benannte Pipe</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>ein Gerät</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>ein Socket</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>nicht vorhanden</translation>
    </message>
    <message>
        <source>a file</source>
        <translation>eine Datei</translation>
    </message>
    <message>
        <source>something else</source>
        <translation>etwas anderes</translation>
    </message>
</context>
<context>
    <name>StoreMessages</name>
    <message>
        <source>No file name was given</source>
        <translation>Es wurde kein Dateiname angegeben</translation>
    </message>
    <message>
        <source>It already exists</source>
        <translation>Die Datei ist bereits vorhanden</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>Keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>The data could not be written</source>
        <translation>Die Daten konnten nicht geschrieben werden</translation>
    </message>
    <message>
        <source>The file is read-only (you have no write permission for it)</source>
        <translation>Die Datei ist schreibgeschützt (Sie haben keine Schreibrechte dafür)</translation>
    </message>
    <message>
        <source>Cannot follow the symbolic link: %1</source>
        <translation>Der symbolischen Verknüpfung kann nicht gefolgt werden: %1</translation>
    </message>
    <message>
        <source>Its folder %1 may not be changed: %2</source>
        <translation>Ihr Ordner %1 darf nicht verändert werden: %2</translation>
    </message>
    <message>
        <source>Cannot save: %1</source>
        <translation>Speichern nicht möglich: %1</translation>
    </message>
    <message>
        <source>Cannot open the folder %1: %2</source>
        <translation>Der Ordner %1 lässt sich nicht öffnen: %2</translation>
    </message>
    <message>
        <source>Cannot find the folder %1: %2</source>
        <translation>Der Ordner %1 ist nicht zu finden: %2</translation>
    </message>
    <message>
        <source>Cannot create a file in %1: %2</source>
        <translation>In %1 lässt sich keine Datei anlegen: %2</translation>
    </message>
    <message>
        <source>Cannot create the file: %1</source>
        <translation>Die Datei lässt sich nicht anlegen: %1</translation>
    </message>
    <message>
        <source>Cannot give the file its owner back: %1</source>
        <translation>Der Datei lässt sich ihr Eigentümer nicht zurückgeben: %1</translation>
    </message>
    <message>
        <source>Cannot set the file&apos;s permissions: %1</source>
        <translation>Die Zugriffsrechte der Datei lassen sich nicht setzen: %1</translation>
    </message>
    <message>
        <source>Cannot write to disk: %1</source>
        <translation>Schreiben auf den Datenträger nicht möglich: %1</translation>
    </message>
    <message>
        <source>Cannot replace the file: %1</source>
        <translation>Die Datei lässt sich nicht ersetzen: %1</translation>
    </message>
    <message>
        <source>Cannot make it readable by you only: %1</source>
        <translation>Die Datei lässt sich nicht nur für Sie lesbar machen: %1</translation>
    </message>
    <message>
        <source>Cannot note the temporary file of clear text: %1</source>
        <translation>Die temporäre Klartextdatei lässt sich nicht vermerken: %1</translation>
    </message>
    <message>
        <source>no home folder for it</source>
        <translation>kein persönlicher Ordner dafür</translation>
    </message>
    <message>
        <source>cannot empty the journal: %1</source>
        <translation>das Journal lässt sich nicht leeren: %1</translation>
    </message>
    <message>
        <source>cannot write the journal: %1</source>
        <translation>das Journal lässt sich nicht schreiben: %1</translation>
    </message>
    <message>
        <source>The master password is wrong.</source>
        <translation>Das Master-Passwort ist falsch.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a Kestrelle profile: %2.</source>
        <translation>„%1“ ist kein Kestrelle-Profil: %2.</translation>
    </message>
    <message>
        <source>it is empty</source>
        <translation>Die Datei ist leer</translation>
    </message>
    <message>
        <source>it is too short (%1 bytes)</source>
        <translation>Die Datei ist zu kurz (%1 Bytes)</translation>
    </message>
    <message>
        <source>it does not start with the profile mark KSTL01</source>
        <translation>Die Datei beginnt nicht mit der Profilkennung KSTL01</translation>
    </message>
    <message>
        <source>its profile name length (%1 bytes) cannot be</source>
        <translation>Die Länge ihres Profilnamens (%1 Bytes) ist unmöglich</translation>
    </message>
    <message>
        <source>it ends inside the profile header (%1 bytes)</source>
        <translation>Die Datei endet mitten im Profilkopf (%1 Bytes)</translation>
    </message>
    <message>
        <source>its header block length (%1 bytes) cannot be</source>
        <translation>Die Länge ihres Kopfblocks (%1 Bytes) ist unmöglich</translation>
    </message>
    <message>
        <source>The items on the clipboard cannot be pasted: the data is too short to hold an item count.</source>
        <translation>Die Einträge in der Zwischenablage können nicht eingefügt werden: Die Daten sind zu kurz für eine Anzahl von Einträgen.</translation>
    </message>
    <message>
        <source>The items on the clipboard cannot be pasted: the data says it holds %1 items.</source>
        <translation>Die Einträge in der Zwischenablage können nicht eingefügt werden: Laut den Daten enthalten sie %1 Einträge.</translation>
    </message>
    <message>
        <source>The items on the clipboard cannot be pasted: the data says it holds %1 items but has room for %2.</source>
        <translation>Die Einträge in der Zwischenablage können nicht eingefügt werden: Laut den Daten enthalten sie %1 Einträge, haben aber nur Platz für %2.</translation>
    </message>
    <message>
        <source>description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>user name</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>program path or URL</source>
        <translation>Programmpfad oder URL</translation>
    </message>
    <message>
        <source>additional information</source>
        <translation>weitere Angaben</translation>
    </message>
    <message>
        <source>%1: does not exist</source>
        <translation>%1: Die Datei gibt es nicht</translation>
    </message>
    <message>
        <source>%1: cannot be read: %2</source>
        <translation>%1: Die Datei lässt sich nicht lesen: %2</translation>
    </message>
    <message>
        <source>%1: is a folder</source>
        <translation>%1: Das ist ein Ordner</translation>
    </message>
    <message>
        <source>%1: is empty</source>
        <translation>%1: Die Datei ist leer</translation>
    </message>
    <message>
        <source>%1: no header row</source>
        <translation>%1: Keine Kopfzeile</translation>
    </message>
    <message>
        <source>%1: the header row names none of the known columns (Description or Title or name, User Name or Username, Password, URL or Program/URL, Notes or Additional Info)</source>
        <translation>%1: Die Kopfzeile nennt keine der bekannten Spalten (Description oder Title oder name, User Name oder Username, Password, URL oder Program/URL, Notes oder Additional Info)</translation>
    </message>
    <message>
        <source>%1: row %2: a quoted field is not closed</source>
        <translation>%1: Zeile %2: Ein Feld in Anführungszeichen ist nicht geschlossen</translation>
    </message>
    <message>
        <source>%1: row %2: text after a closing quote</source>
        <translation>%1: Zeile %2: Text nach einem schließenden Anführungszeichen</translation>
    </message>
    <message>
        <source>%1: holds no &lt;Root&gt; of a KeePass export</source>
        <translation>%1: Enthält kein &lt;Root&gt; eines KeePass-Exports</translation>
    </message>
    <message>
        <source>%1: gives more bytes than its size; it is not a regular file on disk, or it grew while it was read</source>
        <translation>%1: Liefert mehr Bytes, als ihre Größe angibt; sie ist keine gewöhnliche Datei auf dem Datenträger, oder sie ist beim Lesen gewachsen</translation>
    </message>
    <message>
        <source>The items on the clipboard cannot be pasted: the %1 of item %2 runs past its %3 bytes.</source>
        <translation>Die Einträge in der Zwischenablage können nicht eingefügt werden: Das Feld „%1“ von Eintrag %2 reicht über seine %3 Bytes hinaus.</translation>
    </message>
</context>
<context>
    <name>kestrelle::CItemSearchField</name>
    <message>
        <source>Search (Ctrl+E)</source>
        <translation>Suchen (Strg+E)</translation>
    </message>
    <message>
        <source>Search items</source>
        <translation>Einträge durchsuchen</translation>
    </message>
    <message>
        <source>Show only the items that contain every word typed here</source>
        <translation>Nur die Einträge zeigen, die jedes hier eingegebene Wort enthalten</translation>
    </message>
</context>
<context>
    <name>kestrelle::CLockPanel</name>
    <message>
        <source>This profile is locked. Enter its master password to unlock it.</source>
        <translation>Dieses Profil ist gesperrt. Geben Sie sein Master-Passwort ein, um es zu entsperren.</translation>
    </message>
    <message>
        <source>Master password</source>
        <translation>Master-Passwort</translation>
    </message>
    <message>
        <source>&amp;Master password:</source>
        <translation>&amp;Master-Passwort:</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>Entsperren</translation>
    </message>
</context>
<context>
    <name>kestrelle::CPasswordReportDlg</name>
    <message>
        <source>Password Report - %1</source>
        <translation>Passwortbericht – %1</translation>
    </message>
    <message>
        <source>Items with an empty, weak or reused password</source>
        <translation>Einträge mit leerem, schwachem oder mehrfach verwendetem Passwort</translation>
    </message>
    <message>
        <source>Enter or a double click opens the selected item.</source>
        <translation>Die Eingabetaste oder ein Doppelklick öffnet den ausgewählten Eintrag.</translation>
    </message>
    <message>
        <source>No empty, weak or reused passwords.</source>
        <translation>Keine leeren, schwachen oder mehrfach verwendeten Passwörter.</translation>
    </message>
    <message>
        <source>&amp;Items with an empty, weak (below %1 bits) or reused password: %2</source>
        <translation>&amp;Einträge mit leerem, schwachem (unter %1 Bit) oder mehrfach verwendetem Passwort: %2</translation>
    </message>
</context>
<context>
    <name>kestrelle::PasswordReportModel</name>
    <message>
        <source>Empty</source>
        <translation>Leer</translation>
    </message>
    <message>
        <source>Weak (%1 bits)</source>
        <translation>Schwach (%1 Bit)</translation>
    </message>
    <message>
        <source>Reused (%1 items)</source>
        <translation>Mehrfach verwendet (%1 Einträge)</translation>
    </message>
    <message>
        <source>%1, reused (%2 items)</source>
        <translation>%1, mehrfach verwendet (%2 Einträge)</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Problem</source>
        <translation>Problem</translation>
    </message>
</context>
<context>
    <name>kestrelle::pages::CPasswordMeter</name>
    <message>
        <source>poor</source>
        <translation>schlecht</translation>
    </message>
    <message>
        <source>weak</source>
        <translation>schwach</translation>
    </message>
    <message>
        <source>good</source>
        <translation>gut</translation>
    </message>
    <message>
        <source>excellent</source>
        <translation>ausgezeichnet</translation>
    </message>
    <message>
        <source>Password quality</source>
        <translation>Passwortqualität</translation>
    </message>
    <message>
        <source>No password</source>
        <translation>Kein Passwort</translation>
    </message>
    <message>
        <source>%1 bits: %2</source>
        <translation>%1 Bit: %2</translation>
    </message>
</context>
<context>
    <name>kestrelle::platform::CHotKeyService</name>
    <message>
        <source>Copy the password of the selected item</source>
        <translation>Das Passwort des ausgewählten Eintrags kopieren</translation>
    </message>
    <message>
        <source>Copy the user name of the selected item</source>
        <translation>Den Benutzernamen des ausgewählten Eintrags kopieren</translation>
    </message>
    <message>
        <source>Show or hide the Kestrelle window</source>
        <translation>Das Kestrelle-Fenster zeigen oder verbergen</translation>
    </message>
</context>
<context>
    <name>kestrelle::platform::CPropertySheet</name>
    <message>
        <source>Please enter no more than %1 characters.</source>
        <translation>Bitte geben Sie höchstens %1 Zeichen ein.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
</TS>

 &nlx11  ser='GDP', begyr=90, begob=01, lstyr=99, lstob=12, reset='y',
         sspan='s', indec=3, fmt='(G32.20)', numtbl=1, prtout='s',
         addmul='m', outdec=3, &end
 &nlxop  td='a',  holday='a',  &end
 &nltbl  tbl(1)='d11', tblfmt='(G32.20)', overit='o'
         tbldec=3, drive='/tmp/quarix-x11-x11_five_options/', forcst='n'  &end
X-11.2 run for GDP    with sliding spans
/tmp/quarix-x11-x11_five_options/QXX11TMP.DAT
/tmp/quarix-x11-x11_five_options/QXX11TMP.RES
 &nlx11  stop='y' &end
